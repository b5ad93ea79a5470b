/*
 * Edits one wish held by the dialog itself. OnInitDialog unpacks the wish's stored artist block
 * into letters and selects the matching list rows; accept reads the rows back as letters and packs
 * them into the artist again. Two tables pair each letter with its language key and English text,
 * and they serve both the combo boxes and the static title lookups that the wish list uses for its
 * cells.
 */
#include "mainwindow/scheduling/recording_wish_dlg.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "core/lang/lang_manager.h"
#include "core/system/user_prompts.h"
#include "core/text/printf_text.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/widget_ids.h"

namespace {

// One choice of a combo box: the letter is what gets stored, the title is only shown. The first
// entry of each table is also the fallback for a missing or unknown letter in the title lookups,
// so reordering a table changes that fallback.
struct CLetterTitle
{
    char letter;
    const char* key;
    const char* english; // shown when the language file lacks the key
};

// In the order the lists offer them.
constexpr CLetterTitle kActions[] = {
    {'R', "L_RECWISH_ACTION_RECORD_ONLY", "Record song"},
    {'A', "L_RECWISH_ACTION_ACTIVATE_ONLY", "Make station current"},
    {'V', "L_RECWISH_ACTION_RECORD_AND_ACTIVATE", "Record song and make station current"},
};
// OnInitDialog finds the row by its letter here, unlike the action list, whose rows it selects by
// fixed positions 0, 1 and 2.
constexpr CLetterTitle kCompares[] = {
    {'C', "L_COMPARE_CONTAINS_TEXT", "Contains the text"},
    {'H', "L_COMPARE_CONTAINS_CHARS", "Contains one of the characters"},
    {'Y', "L_COMPARE_ABSOLUTELY", "Exactly the text"},
    {'X', "L_COMPARE_REGEX", "Regular expression"},
};

QString TitleOf(const CLetterTitle& entry)
{
    const CLangManager& lang = GetLangManager();
    const QString key = QString::fromLatin1(entry.key);
    return lang.HasString(key) ? lang.GetString(key) : QString::fromLatin1(entry.english);
}

template <std::size_t N>
void FillLetters(QComboBox* list, const CLetterTitle (&entries)[N])
{
    // Clearing first lets the list be filled again without doubling its rows.
    list->clear();
    // The letter travels as a QChar in the item data, the type that findData and SelectedLetter
    // work with.
    for (const CLetterTitle& entry : entries)
        list->addItem(TitleOf(entry), QChar(QLatin1Char(entry.letter)));
}

// Gives a null QChar when nothing is selected.
QChar SelectedLetter(const QComboBox* list)
{
    return list->currentIndex() < 0 ? QChar() : list->currentData().value<QChar>();
}

} // namespace

// The wish exists from construction on, so callers can fill it through GetWish before the dialog
// is shown.
CRecordingWishDlg::CRecordingWishDlg(QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
    , m_wish(std::make_unique<CRecordingWish>())
    , m_artist(new QLineEdit(this))
    , m_title(new QLineEdit(this))
    , m_actionLabel(new QLabel(QStringLiteral("Action To Take:"), this))
    , m_action(new QComboBox(this))
    , m_compare(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("Recording Watch"));
    auto* artistLabel = new QLabel(QStringLiteral("Artist:"), this);
    auto* titleLabel = new QLabel(QStringLiteral("Song Title:"), this);
    auto* compareLabel = new QLabel(QStringLiteral("How To Compare:"), this);
    SetControlId(artistLabel, kArtistLabelId);
    SetControlId(titleLabel, kTitleLabelId);
    SetControlId(m_actionLabel, kActionLabelId);
    SetControlId(compareLabel, kCompareLabelId);
    SetControlId(m_artist, kArtistId);
    SetControlId(m_title, kTitleId);
    SetControlId(m_action, kActionId);
    SetControlId(m_compare, kCompareId);
    m_artist->setMinimumWidth(260);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), kOkId);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), kCancelId);
    auto* form = new QFormLayout(this);
    form->addRow(artistLabel, m_artist);
    form->addRow(titleLabel, m_title);
    form->addRow(m_actionLabel, m_action);
    form->addRow(compareLabel, m_compare);
    form->addRow(buttons);
    // accept is virtual, so OK also reaches an override in a derived dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &CRecordingWishDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

CRecordingWishDlg::~CRecordingWishDlg() = default;

QString CRecordingWishDlg::GetActionTitle(QChar action)
{
    for (const CLetterTitle& entry : kActions) {
        if (action == QLatin1Char(entry.letter))
            return TitleOf(entry);
    }
    // Reached for a null letter as well as an unknown one, so a row's cell is never left without a
    // title.
    return TitleOf(kActions[0]);
}

QString CRecordingWishDlg::GetCompareTitle(QChar compare)
{
    for (const CLetterTitle& entry : kCompares) {
        if (compare == QLatin1Char(entry.letter))
            return TitleOf(entry);
    }
    return TitleOf(kCompares[0]);
}

void CRecordingWishDlg::ShowAlreadyListed(QWidget* parent, const CRecordingWish& entry)
{
    // The arguments fill the translated text's placeholders in the order artist, then title.
    const QString text = FormatPrintfText(GetLangManager().GetString(QStringLiteral("L_RECWISH_FOUND")),
                                          {entry.GetArtist(), entry.m_songTitle});
    ShowUserMessageBox(parent ? parent->windowTitle() : QString(), text, EMessageBoxIcon::Information);
}

bool CRecordingWishDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    // The letters come from the stored block (rows read from the table carry none of their own).
    const QString storedArtist = m_wish->ParseArtist();
    // A non-empty m_spareText takes precedence over the parsed artist. ParseArtist has to run
    // either way, before m_action and m_compareMode are read below.
    m_artist->setText(m_wish->m_spareText.isEmpty() ? storedArtist : m_wish->m_spareText);
    m_title->setText(m_wish->m_songTitle);

    FillLetters(m_action, kActions);
    const QChar action = m_wish->m_action;
    // None records; an unknown letter shows the strongest action.
    m_action->setCurrentIndex(action.isNull() || action == u'R' ? 0 : action == u'A' ? 1 : 2);

    FillLetters(m_compare, kCompares);
    // findData returns -1 for a letter that is not in the table, and the first comparison is then
    // selected.
    const int compare = m_compare->findData(m_wish->m_compareMode);
    m_compare->setCurrentIndex(compare >= 0 ? compare : 0);
    return true;
}

void CRecordingWishDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    SetDlgItemText(lang, this, kArtistLabelId, QStringLiteral("COL_ARTIST"), true);
    SetDlgItemText(lang, this, kTitleLabelId, QStringLiteral("COL_SONG_TITLE"), true);
    SetDlgItemText(lang, this, kActionLabelId, QStringLiteral("IDC_STATIC_RECWATCH_ACTION"), true);
    SetDlgItemText(lang, this, kCompareLabelId, QStringLiteral("IDC_STATIC_HOW_TO_COMPARE"), true);
    SetWindowText(lang, this, QStringLiteral("L_TITLE_RECORDING_WISH"));
}

void CRecordingWishDlg::accept()
{
    const QString artist = m_artist->text();
    const QString title = m_title->text();
    // One of the two texts is enough; only a wish with neither is refused, and the wish is still
    // unchanged at this point.
    if (artist.isEmpty() && title.isEmpty()) {
        ShowUserMessageBox(windowTitle(), GetLangManager().GetString(QStringLiteral("L_MESS_MUST_SPECIFY_ARTIST")),
                           EMessageBoxIcon::Warning);
        m_artist->setFocus();
        return;
    }
    m_wish->m_songTitle = title;
    m_wish->m_action = SelectedLetter(m_action);
    m_wish->m_compareMode = SelectedLetter(m_compare);
    // Must follow the two letter assignments, because the option block put before the artist is
    // built from them.
    m_wish->SetArtistWithOptions(artist);
    // The artist typed is the one to show from now on: a later edit must not bring back the song's.
    m_wish->m_spareText.clear();
    CBaseDlg::accept();
}
