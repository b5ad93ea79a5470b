/*
 * Builds a form of label and value pairs from a QFileInfo when the dialog is constructed, and puts
 * the translated words in later. AddRow ties the two widgets of a row together by control id, so
 * ApplyLanguage and GetValueText find them again by number and no pointers to them are kept. The
 * labels and the size text stay empty until ApplyLanguage runs.
 */
#include "uiframework/shell/shell_properties_dlg.h"

#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/text/printf_text.h"
#include "platform/shell/shell_folder.h"
#include "uiframework/shell/shell_constants.h"
#include "uiframework/shell/shell_file_operations.h"
#include "uiframework/shell/shell_icons.h"
#include "uiframework/widget_ids.h"

using namespace shellui;

namespace {

constexpr int kLabelOffset = 100; // a value's label has the value's id plus this

const char* LabelKey(int id)
{
    switch (id) {
    case CShellPropertiesDlg::kNameId: return L_SHELL_PROP_NAME;
    case CShellPropertiesDlg::kTypeId: return L_SHELL_PROP_TYPE;
    case CShellPropertiesDlg::kLocationId: return L_SHELL_PROP_LOCATION;
    case CShellPropertiesDlg::kSizeId: return L_SHELL_PROP_SIZE;
    case CShellPropertiesDlg::kModifiedId: return L_SHELL_PROP_MODIFIED;
    // kLinkId has no case of its own and lands here.
    default: return L_SHELL_PROP_LINK;
    }
}

} // namespace

CShellPropertiesDlg::CShellPropertiesDlg(const QString& path, QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
    , m_path(path)
    , m_form(new QFormLayout)
{
    setWindowTitle(QStringLiteral("Properties"));
    auto* layout = new QVBoxLayout(this);
    const QFileInfo info(path);
    auto* icon = new QLabel(this);
    icon->setPixmap(ShellItemIcon(path).pixmap(32, 32));
    layout->addWidget(icon);
    layout->addLayout(m_form);
    // A path such as "/" or one ending in a slash has no file name part, so the path itself is
    // shown instead.
    AddRow(kNameId, info.fileName().isEmpty() ? path : info.fileName());
    AddRow(kTypeId, shell::TypeName(path, info.isDir()));
    AddRow(kLocationId, info.absolutePath());
    // isDir follows a symbolic link, so a link to a folder gets no size row either. The row starts
    // empty because its text needs the language's format string.
    if (!info.isDir())
        AddRow(kSizeId, QString());
    AddRow(kModifiedId, QLocale::system().toString(info.lastModified(), QLocale::LongFormat));
    if (info.isSymLink())
        AddRow(kLinkId, info.symLinkTarget());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), kOkId);
    connect(buttons, &QDialogButtonBox::accepted, this, &CShellPropertiesDlg::accept);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}

void CShellPropertiesDlg::AddRow(int id, const QString& value)
{
    auto* label = new QLabel(this);
    SetControlId(label, id + kLabelOffset);
    auto* text = new QLabel(value, this);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setWordWrap(true);
    SetControlId(text, id);
    m_form->addRow(label, text);
}

void CShellPropertiesDlg::ApplyLanguage()
{
    setWindowTitle(LangText(L_SHELL_PROPERTIES_TITLE));
    // Relies on the value ids running without a gap from 11031 to 11036, which puts their labels
    // at 11131 to 11136. A row that was not added, such as the link target of a plain file, is
    // passed over by the null check.
    for (int id = kNameId; id <= kLinkId; ++id) {
        if (auto* label = qobject_cast<QLabel*>(GetDlgItem(this, id + kLabelOffset)))
            label->setText(LangText(LabelKey(id)));
    }
    if (auto* size = qobject_cast<QLabel*>(GetDlgItem(const_cast<CShellPropertiesDlg*>(this), kSizeId))) {
        // The size is read afresh on each call, while the other values stay as they were at
        // construction.
        const qint64 bytes = QFileInfo(m_path).size();
        size->setText(
            FormatPrintfText(LangText(L_SHELL_PROP_BYTES),
                             {QLocale::system().formattedDataSize(bytes), QLocale::system().toString(bytes)}));
    }
}

// An id that has no label widget gives an empty string, the same answer as a row whose text is
// empty.
QString CShellPropertiesDlg::GetValueText(int id) const
{
    const auto* label = qobject_cast<QLabel*>(GetDlgItem(const_cast<CShellPropertiesDlg*>(this), id));
    return label ? label->text() : QString();
}
