#pragma once

#include "components/QueryOption.h"

#include <QString>
#include <QStringList>

// A material chosen by name in a report's filter: the item row and what the window shows
// of it. Nothing chosen leaves WZID00 empty.
struct PickedMaterial
{
    QString WZID00;
    QString WZMC00;
    QString WZGG00;
    QString WZXH00;
    QString JLDW00;
};

// The lookup of item rows by code, name and initials (VW_WZ_WZXX00), of the low-value
// class ('1') only when lowValueOnly.
TQueryOption MaterialPickLookupOption(bool lowValueOnly);

// The pick of that lookup (its result list); nothing without a pick.
PickedMaterial PickedMaterialFromLookup(const QStringList &values);
