/*
 * Builds a dialog with a list on the left and a column of buttons on the right, at fixed pixel
 * places. One table drives both the constructor, which creates and places the buttons, and
 * OnInitDialog, which ties them to the dialog's edges for later resizing. Controls are found again
 * by their control id, so each gets one when it is made.
 */
#include "uiframework/base_list_dlg.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include "core/lang/lang_manager.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/widget_ids.h"

namespace {

// The template's place of each control, in pixels of a dialog 420 x 260.
constexpr int kWidth = 420;
constexpr int kHeight = 260;
constexpr int kMargin = 8;
constexpr int kButtonWidth = 84;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 6;

struct CButtonPlace
{
    int id;
    const char* text;
    int row; // from the top; -1 and -2 count from the bottom
};

constexpr CButtonPlace kButtons[] = {
    {CBaseListDlg::kNewId, "New", 0},
    {CBaseListDlg::kEditId, "Edit", 1},
    {CBaseListDlg::kDeleteId, "Delete", 2},
    {CBaseListDlg::kHistoryId, "History", 3},
    {CBaseDlg::kOkId, "OK", -2},
    {CBaseDlg::kCancelId, "Cancel", -1},
};

} // namespace

CBaseListDlg::CBaseListDlg(QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
    , m_list(new QTreeWidget(this))
    , m_listControl(m_list)
{
    // No title of its own: each list names itself in its language update, and one list's name on another misleads.
    resize(kWidth, kHeight);
    const int buttonLeft = kWidth - kMargin - kButtonWidth;
    m_list->setRootIsDecorated(false);
    m_list->setGeometry(kMargin, kMargin, buttonLeft - 2 * kMargin, kHeight - 2 * kMargin);
    SetControlId(m_list, kListId);
    for (const CButtonPlace& place : kButtons) {
        auto* button = new QPushButton(QString::fromLatin1(place.text), this);
        SetControlId(button, place.id);
        // Rows step by 32 pixels: row 1 starts at 8 + 32 = 40. Row -1 starts at 260 - 32 + 6 - 8 =
        // 226 and so ends at 252, one margin above the bottom edge; row -2 starts at 194.
        const int top = place.row >= 0 ? kMargin + place.row * (kButtonHeight + kButtonGap)
                                       : kHeight + place.row * (kButtonHeight + kButtonGap) + kButtonGap - kMargin;
        button->setGeometry(buttonLeft, top, kButtonWidth, kButtonHeight);
    }
    GetButton(kHistoryId)->hide();
    GetButton(kOkId)->setDefault(true);
    connect(GetButton(kOkId), &QPushButton::clicked, this, &QDialog::accept);
    connect(GetButton(kCancelId), &QPushButton::clicked, this, &QDialog::reject);
}

QPushButton* CBaseListDlg::GetButton(int controlId) const
{
    return qobject_cast<QPushButton*>(GetDlgItem(const_cast<CBaseListDlg*>(this), controlId));
}

// Call this before OnInitDialog, which anchors the control that is current at that moment. The old
// control is deleted, so its geometry is read first and the new control must be a different one.
void CBaseListDlg::SetListControl(QWidget* control)
{
    control->setParent(this);
    control->setGeometry(m_listControl->geometry());
    SetControlId(control, kListId);
    delete m_listControl;
    m_list = nullptr;
    m_listControl = control;
    // Changing a widget's parent hides it, so it has to be shown again.
    control->show();
}

bool CBaseListDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    AnchorControl(m_listControl, ANCHOR_TOP_LEFT, ANCHOR_BOTTOM_RIGHT);
    // History is anchored while still hidden, so it is in the right place when a derived dialog
    // shows it.
    for (const CButtonPlace& place : kButtons)
        AnchorControl(GetButton(place.id), place.row >= 0 ? ANCHOR_TOP_RIGHT : ANCHOR_BOTTOM_RIGHT);
    return true;
}

// An override must call this one as well, or these four buttons miss their texts at opening and
// after a language change.
void CBaseListDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    SetDlgItemText(lang, this, kNewId, QStringLiteral("IDC_BUTT_NEW_WISH"));
    SetDlgItemText(lang, this, kEditId, QStringLiteral("IDC_BUTT_EDIT_WISH"));
    SetDlgItemText(lang, this, kDeleteId, QStringLiteral("IDC_BUTT_DELETE_WISH"));
    SetDlgItemText(lang, this, kHistoryId, QStringLiteral("IDC_BUTT_SCHEDULE"));
}
