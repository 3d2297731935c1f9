#pragma once

// The list of return reasons (gktcyy), offered by the return window (caption "退菜原因设置").

#include "phraselistform.h"

namespace cy {

class Ttcyyform : public PhraseListForm
{
    Q_OBJECT

public:
    explicit Ttcyyform(AppContext &ctx, QWidget *parent = nullptr)
        : PhraseListForm(ctx, PhraseList::Kind::ReturnReasons, QStringLiteral("退菜原因设置"), QStringLiteral("Ttcyyform"), parent)
    {
    }
};

} // namespace cy
