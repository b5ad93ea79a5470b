/*
 * Copies a registry key's contents into a list box, adding lines behind those already there.
 */
#include "uiframework/registry_lists.h"

#include <QtWidgets/QListWidget>

#include "core/registry/registry.h"

bool FillKeyNameList(CRegistry& key, QListWidget* list)
{
    if (!list)
        return key.Check(win::ERROR_INVALID_PARAMETER);
    QStringList names;
    const bool result = key.GetKeyNames(names);
    list->addItems(names);
    return result;
}

bool FillValueList(CRegistry& key, QListWidget* list)
{
    if (!list)
        return key.Check(win::ERROR_INVALID_PARAMETER);
    QStringList names;
    QStringList texts;
    const bool result = key.GetValueNamesAndTexts(names, texts);
    // Names and texts are paired by index, so texts needs at least as many entries as names.
    for (qsizetype i = 0; i < names.size(); ++i)
        list->addItem(names[i] + ": " + texts[i]);
    return result;
}
