/*
 * Edits one field of a station record while carrying the rest through unchanged. SetExtra stores
 * the whole record and shows its format, and GetExtra returns a copy of that record with the
 * current text put in. The constructor builds the form with English texts, and ApplyLanguage
 * replaces those the language has and fills in the help text.
 */
#include "mainwindow/stations/custom_tag_dlg.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "core/lang/lang_manager.h"
#include "uiframework/widget_ids.h"

CCustomTagDlg::CCustomTagDlg(QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Custom Tag"));
    m_formatLabel = new QLabel(QStringLiteral("Custom Format:"), this);
    m_format = new QComboBox(this);
    m_format->setEditable(true);
    m_format->addItems({QStringLiteral("<Artist>-<Song>"), QStringLiteral("<Next: > <Artist>-<Song>")});
    // Qt selects the first item added to an empty combo box. Clearing the selection leaves the
    // edit field blank, so a ready-made format is not taken for the station's own.
    m_format->setCurrentIndex(-1);
    m_info = new QLabel(this);
    // The help text names the placeholders in angle brackets: shown as it stands, never as markup.
    m_info->setTextFormat(Qt::PlainText);
    SetControlId(m_formatLabel, kFormatLabelId);
    SetControlId(m_format, kFormatId);
    SetControlId(m_info, kInfoId);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), kOkId);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), kCancelId);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_formatLabel);
    layout->addWidget(m_format);
    layout->addWidget(m_info);
    layout->addWidget(buttons);
}

CCustomTagDlg::~CCustomTagDlg() = default;

void CCustomTagDlg::SetExtra(const CStationExtra& extra)
{
    // Kept whole, since the form shows only the format and GetExtra has to return the other fields
    // too.
    m_extra = extra;
    m_format->setEditText(extra.m_tagFormat);
}

// Reads the edit field as it is now and leaves m_extra alone, so it can be called repeatedly. The
// text is neither trimmed nor checked, and it is returned after Cancel as well, so the caller must
// look at the dialog's result first.
CStationExtra CCustomTagDlg::GetExtra() const
{
    CStationExtra extra = m_extra;
    extra.m_tagFormat = m_format->currentText();
    return extra;
}

void CCustomTagDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    if (lang.HasString(QStringLiteral("L_TITLE_CUSTOM_TAG_DLG")))
        setWindowTitle(lang.GetString(QStringLiteral("L_TITLE_CUSTOM_TAG_DLG")));
    if (lang.HasString(QStringLiteral("IDC_STATIC_CUSTOM_FORMAT")))
        m_formatLabel->setText(lang.GetString(QStringLiteral("IDC_STATIC_CUSTOM_FORMAT"), true));
    // Set in both cases, unlike the title and the label, because the constructor leaves this label
    // empty.
    m_info->setText(lang.HasString(QStringLiteral("IDC_STATIC_CUSTOM_TAG_INFO"))
                        ? lang.GetString(QStringLiteral("IDC_STATIC_CUSTOM_TAG_INFO"))
                        : QStringLiteral("<Artist> = Artist\n<Song> = Song Title\n<Album> = Album Title\n"
                                         "Do not add spaces to the format\n e.g. <Artist>-<Song>"));
}
