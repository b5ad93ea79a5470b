/*
 * Lets the person choose a layout, then one of its parts, and edits that part's colours and
 * picture in place. The two combo boxes hold plain pointers into the dialog's own layouts, and the
 * handlers fetch the current objects through SelectedLayout and SelectedPart. OnLayoutChosen
 * refills the parts and ends in OnPartChosen, which first stores the picture text of the part
 * shown before and then loads the new one. m_shownPart remembers whose text is in the picture box;
 * it has to stay in step with the box, or text lands in the wrong part.
 */
#include "htmlpanels/html_configure_dlg.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/lang/lang_manager.h"
#include "uiframework/controls/color_picker.h"
#include "uiframework/controls/color_popup.h"
#include "uiframework/controls/controls_constants.h"
#include "uiframework/file_edit_ctrl.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/widget_ids.h"

namespace {

// Stands in a part's background text in place of a colour; OnPartChosen compares with it to set
// the check box.
const QString kTransparentColour = QStringLiteral("none");

// Reads the object behind the chosen entry, null when nothing is chosen. The entry holds a bare
// void*, so T must be the very type the pointer had when it was stored; another type of the same
// class family could give a wrong address.
template <class T>
T* ItemObject(const QComboBox* box)
{
    const int index = box->currentIndex();
    return index < 0 ? nullptr : static_cast<T*>(box->itemData(index).value<void*>());
}

} // namespace

CHtmlConfigureDlg::CHtmlConfigureDlg(QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
    , m_layouts(new QComboBox(this))
    , m_parts(new QComboBox(this))
    , m_background(new CColorPicker(this))
    , m_text(new CColorPicker(this))
    , m_transparent(new QCheckBox(QStringLiteral("Transparent:"), this))
    , m_imageLabel(new QLabel(QStringLiteral("Image:"), this))
    , m_image(new CFileEditCtrl(this))
{
    setWindowTitle(QStringLiteral("Configure"));
    m_text->SetEdited(CColorPicker::kEditText);
    // Most labels and the buttons have no member of their own: ApplyLanguage finds them again by
    // the id given here.
    const auto label = [this](const char* text, int id) {
        auto* widget = new QLabel(QString::fromLatin1(text), this);
        SetControlId(widget, id);
        return widget;
    };
    const auto button = [this](const char* text, int id) {
        auto* widget = new QPushButton(QString::fromLatin1(text), this);
        SetControlId(widget, id);
        return widget;
    };
    SetControlId(m_layouts, kLayoutsId);
    SetControlId(m_parts, kPartsId);
    SetControlId(m_background, kBackgroundId);
    SetControlId(m_text, kTextId);
    SetControlId(m_transparent, kTransparentId);
    SetControlId(m_imageLabel, kImageLabelId);
    SetControlId(m_image, kImageId);
    QPushButton* applyBackground = button("Apply All", kApplyBackgroundId);
    QPushButton* applyText = button("Apply All", kApplyTextId);
    QPushButton* defaults = button("Default", kDefaultId);

    auto* grid = new QGridLayout;
    grid->addWidget(label("Layouts:", kLayoutsLabelId), 0, 0);
    grid->addWidget(m_layouts, 0, 1, 1, 3);
    grid->addWidget(label("Part:", kPartsLabelId), 1, 0);
    grid->addWidget(m_parts, 1, 1, 1, 3);
    grid->addWidget(label("Background:", kBackgroundLabelId), 2, 0);
    grid->addWidget(m_background, 2, 1);
    grid->addWidget(applyBackground, 2, 2);
    grid->addWidget(m_transparent, 2, 3);
    grid->addWidget(label("Text:", kTextLabelId), 3, 0);
    grid->addWidget(m_text, 3, 1);
    grid->addWidget(applyText, 3, 2);
    grid->addWidget(m_imageLabel, 4, 0);
    grid->addWidget(m_image, 4, 1, 1, 3);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(box->button(QDialogButtonBox::Ok), kOkId);
    SetControlId(box->button(QDialogButtonBox::Cancel), kCancelId);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(defaults, 0, Qt::AlignLeft);
    layout->addStretch(1);
    layout->addWidget(box);

    // activated is sent for the person's choice and not for clear() or setCurrentIndex(). The
    // handlers can therefore refill the boxes without being called again, and have to call the
    // next step themselves.
    connect(m_layouts, &QComboBox::activated, this, &CHtmlConfigureDlg::OnLayoutChosen);
    connect(m_parts, &QComboBox::activated, this, &CHtmlConfigureDlg::OnPartChosen);
    connect(applyBackground, &QPushButton::clicked, this, [this] { OnApplyAll(false); });
    connect(applyText, &QPushButton::clicked, this, [this] { OnApplyAll(true); });
    connect(defaults, &QPushButton::clicked, this, &CHtmlConfigureDlg::OnDefault);
    // clicked, not toggled: OnPartChosen sets the box with setChecked(), which must not write a
    // background back into the part.
    connect(m_transparent, &QCheckBox::clicked, this, &CHtmlConfigureDlg::OnTransparent);
    connect(m_image, &CFileEditCtrl::PathChanged, this, &CHtmlConfigureDlg::OnImageChosen);
    connect(box, &QDialogButtonBox::accepted, this, &CHtmlConfigureDlg::OnOK);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

CHtmlConfigureDlg::~CHtmlConfigureDlg()
{
    DestroyTarget();
}

bool CHtmlConfigureDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    m_layouts->clear();
    // Both layouts are turned into CHtmlSettings pointers before they become void*, because
    // SelectedLayout casts back to that type.
    for (CHtmlSettings* layout :
         {static_cast<CHtmlSettings*>(&m_infoLayout), static_cast<CHtmlSettings*>(&m_playingLayout)})
        m_layouts->addItem(layout->GetTitle(), QVariant::fromValue<void*>(layout));
    m_layouts->setCurrentIndex(0);
    m_image->SetMode(CFileEditCtrl::kModeFileOpen);
    OnLayoutChosen();
    return true;
}

void CHtmlConfigureDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    SetWindowText(lang, this, QStringLiteral("ID_EDIT_DB_CONFIGURE"));
    SetDlgItemText(lang, this, kLayoutsLabelId, QStringLiteral("IDC_STATIC_LAYOUTS"), true);
    SetDlgItemText(lang, this, kPartsLabelId, QStringLiteral("IDC_STATIC_PARTS"), true);
    SetDlgItemText(lang, this, kBackgroundLabelId, QStringLiteral("IDC_STATIC_BG_COLOR"), true);
    SetDlgItemText(lang, this, kApplyBackgroundId, QStringLiteral("L_TITLE_APPLY_ALL"));
    SetDlgItemText(lang, this, kApplyTextId, QStringLiteral("L_TITLE_APPLY_ALL"));
    SetDlgItemText(lang, this, kTransparentId, QStringLiteral("IDC_CHECK_BACKGROUND_TRANSPARENT"));
    SetDlgItemText(lang, this, kImageLabelId, QStringLiteral("IDC_STATIC_HTML_IMAGE"), true);
    SetDlgItemText(lang, this, kDefaultId, QStringLiteral("IDC_BUTT_SET_DEFAULTS"));
    // The pickers show a colour, not a text: they are named by the labels beside them.
    for (const auto& [picker, label] : {std::pair{m_background, kBackgroundLabelId}, std::pair{m_text, kTextLabelId}})
        if (QWidget* caption = GetDlgItem(this, label))
            picker->setToolTip(static_cast<QLabel*>(caption)->text().remove(u':'));
}

CHtmlSettings* CHtmlConfigureDlg::SelectedLayout() const
{
    return ItemObject<CHtmlSettings>(m_layouts);
}

CHtmlColor* CHtmlConfigureDlg::SelectedPart() const
{
    return ItemObject<CHtmlColor>(m_parts);
}

void CHtmlConfigureDlg::OnLayoutChosen()
{
    CHtmlSettings* layout = SelectedLayout();
    if (!layout)
        return;
    std::vector<CHtmlColor*> parts;
    layout->GetParts(parts);
    // The entries do not own the parts, so clearing the box deletes none of them. m_shownPart
    // still points into the layout left behind, and OnPartChosen can store the picture text there.
    m_parts->clear();
    for (CHtmlColor* part : parts)
        m_parts->addItem(part->GetTitle(), QVariant::fromValue<void*>(part));
    m_parts->setCurrentIndex(0);
    OnPartChosen();
}

// Answers the colour to show and may change the layout on the way. A part without a text colour,
// in a layout whose body text is black, answers black, and a copy of the part with black filled in
// goes to SetPart. A part with its own colour is read and left unchanged.
COLORREF CHtmlConfigureDlg::PartColour(CHtmlSettings& layout, CHtmlColor& part, bool text)
{
    QString& own = text ? part.m_textColor : part.m_bgColor;
    if (!own.isEmpty())
        return CHtmlColor::ParseColor(own);
    const COLORREF body = CHtmlColor::ParseColor(text ? layout.GetBody().m_textColor : layout.GetBody().m_bgColor);
    // Starts from the part's present values, so that SetPart gets the other colour and the picture
    // along with the one filled in.
    CHtmlColor filled;
    filled.CopyValues(part);
    (text ? filled.m_textColor : filled.m_bgColor) = CHtmlColor::FormatColor(body);
    layout.SetPart(part.GetElementName(), filled);
    return body;
}

void CHtmlConfigureDlg::OnPartChosen()
{
    CHtmlSettings* layout = SelectedLayout();
    CHtmlColor* part = SelectedPart();
    if (!layout || !part)
        return;
    // What was typed for the part shown before is kept.
    if (m_shownPart)
        m_shownPart->m_bgImage = m_image->GetText();
    // Runs after the old picture text was stored, and before the background is compared with
    // "none" below, since PartColour may fill an empty background.
    const COLORREF background = PartColour(*layout, *part, false);
    const COLORREF text = PartColour(*layout, *part, true);
    m_image->SetText(part->m_bgImage);
    m_background->SetColour(background);
    m_text->SetColour(text);
    m_imageLabel->setVisible(part->HasImage());
    m_image->setVisible(part->HasImage());
    const bool transparent = part->m_bgColor == kTransparentColour;
    m_transparent->setChecked(transparent);
    m_background->setEnabled(!transparent);
    m_shownPart = part;
}

void CHtmlConfigureDlg::OnColourChosen(COLORREF color, int controlId)
{
    CHtmlSettings* layout = SelectedLayout();
    CHtmlColor* part = SelectedPart();
    if (!layout || !part || (controlId != kBackgroundId && controlId != kTextId))
        return;
    // The other values are copied first; SetPart receives a whole part, not a single colour.
    CHtmlColor changed;
    changed.CopyValues(*part);
    (controlId == kBackgroundId ? changed.m_bgColor : changed.m_textColor) = CHtmlColor::FormatColor(color);
    layout->SetPart(part->GetElementName(), changed);
}

void CHtmlConfigureDlg::OnApplyAll(bool textColour)
{
    CHtmlSettings* layout = SelectedLayout();
    if (!layout)
        return;
    if (textColour)
        layout->SetAllTextColors(m_text->GetColour());
    else
        layout->SetAllBackgroundColors(m_background->GetColour());
    // Loads the shown part again, so the pickers and the transparency box follow what the layout
    // now holds.
    OnPartChosen();
}

void CHtmlConfigureDlg::OnTransparent()
{
    CHtmlColor* part = SelectedPart();
    if (!part)
        return;
    // Clearing the box gives the part the colour the picker shows at that moment; the colour text
    // held before "none" is not kept anywhere else.
    const bool transparent = m_transparent->isChecked();
    m_background->setEnabled(!transparent);
    part->m_bgColor = transparent ? kTransparentColour : CHtmlColor::FormatColor(m_background->GetColour());
}

void CHtmlConfigureDlg::OnDefault()
{
    CHtmlSettings* layout = SelectedLayout();
    if (!layout)
        return;
    layout->Reset();
    // The box is emptied before OnPartChosen, which first copies its text into the shown part and
    // would otherwise put the old picture back after the reset.
    m_image->SetText(QString());
    OnPartChosen();
}

void CHtmlConfigureDlg::OnImageChosen(const QString& path)
{
    // An empty path is ignored here. A picture box the person has emptied reaches the part through
    // OnPartChosen or OnOK.
    if (CHtmlColor* part = SelectedPart(); part && !path.isEmpty())
        part->m_bgImage = path;
}

void CHtmlConfigureDlg::OnOK()
{
    // The picture box of the part shown counts too, typed or not.
    if (m_shownPart)
        m_shownPart->m_bgImage = m_image->GetText();
    accept();
}

win::LRESULT CHtmlConfigureDlg::WindowProc(const win::Message& msg)
{
    if (msg.message == ctl::WM_COLORPICK_CHOSEN) {
        // The message carries the colour in wParam and the picker's control id in lParam;
        // OnColourChosen ignores ids other than those of the two pickers.
        OnColourChosen(COLORREF(msg.wParam), int(msg.lParam));
        return 0;
    }
    return CBaseDlg::WindowProc(msg);
}
