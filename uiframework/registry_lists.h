// A registry key's sub-key names, or its values with their texts, listed in a list box.
#pragma once

class CRegistry;
class QListWidget;

// Both answer as the registry call does; a null list is refused with ERROR_INVALID_PARAMETER in the key's code.
bool FillKeyNameList(CRegistry& key, QListWidget* list);
// One line a value: "Name: text" (the text is empty for numbers and bytes).
bool FillValueList(CRegistry& key, QListWidget* list);
