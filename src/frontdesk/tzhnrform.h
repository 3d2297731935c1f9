#pragma once

// The list of customer requests (gkyq), offered by the kitchen notice (caption "顾客要求内容设置").

#include "phraselistform.h"

namespace cy {

class Tzhnrform : public PhraseListForm
{
    Q_OBJECT

public:
    explicit Tzhnrform(AppContext &ctx, QWidget *parent = nullptr)
        : PhraseListForm(ctx, PhraseList::Kind::CustomerRequests, QStringLiteral("顾客要求内容设置"), QStringLiteral("Tzhnrform"), parent)
    {
    }
};

} // namespace cy
