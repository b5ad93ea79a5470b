// The base of the program's own lists: the delete question and the label of empty group values in the person's
// language (again after every language change), and the program's main font from the settings (again whenever
// the settings change, message 0x8025). Derived lists call InitControl of this class from their own and set their
// columns' widths through SetColumnWidthOrDefault, so a width the person left is kept.
#pragma once

#include <QtGui/QFont>

#include "uiframework/lists/ui_od_list_ctrl.h"

struct LOGFONT;

class CBaseListCtrl : public CUIODListCtrl
{
    Q_OBJECT
public:
    // Sent by the application to the panels and their children once new settings took effect.
    static constexpr win::UINT UM_SETTINGS_CHANGED = 0x8025;

    explicit CBaseListCtrl(bool dragDrop = true, QWidget* parent = nullptr);

    void InitControl() override;
    void UpdateLanguage() override;
    // The width the list's saved state holds for the column, else `defaultWidth` (only a negative stored width
    // means that nothing was stored).
    void SetColumnWidthOrDefault(int column, int defaultWidth);
    void ApplyMainFont();
    // A stored font description as a font: a negative height is a character height in pixels, a positive one a
    // cell height (taken as the pixel size as well), 0 the default size.
    static QFont FontFromLogFont(const LOGFONT& font);

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;
};
