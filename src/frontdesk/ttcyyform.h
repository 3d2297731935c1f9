#pragma once

// The list of return reasons (gktcyy), offered by the return window (caption "退菜原因设置").

#include "phraselistform.h"

namespace cy {

class Ttcyyform : public PhraseListForm
{
    Q_OBJECT

public:
    Ttcyyform(Database &db, Messages &messages, QWidget *parent = nullptr)
        : PhraseListForm(db, messages, PhraseList::Kind::ReturnReasons, QStringLiteral("退菜原因设置"), QStringLiteral("Ttcyyform"), parent)
    {
    }
};

} // namespace cy
