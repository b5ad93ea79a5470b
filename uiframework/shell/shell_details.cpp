/*
 * Answers column headings, cells and the default sorting from one held folder, and E_FAIL while
 * there is none.
 */
#include "uiframework/shell/shell_details.h"

using namespace shell;

CShellDetails::CShellDetails() = default;
CShellDetails::~CShellDetails() = default;

HRESULT CShellDetails::Attach(const CShellFolderPtr& folder)
{
    // A null folder is stored too, so a failed Attach also drops the previous source.
    m_source = folder;
    return folder ? S_OK : E_FAIL;
}

HRESULT CShellDetails::GetDetailsOf(const CItemIdList* item, int column, SHELLDETAILS& details,
                                    bool* shownByDefault) const
{
    if (!m_source)
        return E_FAIL;
    const HRESULT hr = m_source->GetDetailsOf(item, column, details);
    if (Succeeded(hr) && shownByDefault) {
        unsigned state = 0;
        // When the folder cannot tell the state, 0 is used, which counts as shown.
        if (!Succeeded(m_source->GetDefaultColumnState(column, state)))
            state = 0;
        *shownByDefault = state == 0 || (state & SHCOLSTATE_ONBYDEFAULT);
    }
    return hr;
}

HRESULT CShellDetails::GetDefaultColumn(int* sortColumn, int* displayColumn) const
{
    if (!m_source)
        return E_FAIL;
    if (!sortColumn || !displayColumn)
        return E_POINTER;
    return m_source->GetDefaultColumn(*sortColumn, *displayColumn);
}
