/*
 * Edits the tags of one song on a private copy and passes the result back to the caller's song
 * when OK is pressed. The constructor builds the controls, OnInitDialog fills them, and TakeEdits
 * and ShowEdits carry text between the fields and the copy. A cover or lyrics request runs from
 * StartRequest through the worker to UM_ALBUM_COVER_READY and OnWorkerReady. StartRequest has to
 * come before the call on the worker, because it names the window to notify and stores in
 * m_pending the flags by which the outcome is handled.
 */
#include "mainwindow/songs/media_tags_dlg.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QVBoxLayout>

#include "audio/stream_messages.h"
#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/songs/albums_dlg.h"
#include "media/media_tags.h"
#include "uiframework/browser/image_display.h"
#include "uiframework/controls/app_button.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/widget_ids.h"

namespace {

// Labels of the edit fields.
constexpr int kSongTitleLabelId = 1228;
constexpr int kArtistLabelId = 1229;
constexpr int kAlbumLabelId = 1303;
constexpr int kCommentLabelId = 1801;
constexpr int kFileLabelId = 1802;

// The owner value of the editor's requests (the worker is the dialog's own, so any fixed value tells them apart).
constexpr std::uint32_t kOwnerValue = 0x7A6;

QString Text(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

// The worker gets this as a function, so the settings are read when it is called, not when the
// dialog is built.
CAlbumCoverServices EditorServices()
{
    CAlbumCoverServices services = CAlbumCoverServices::FromSettings(streams::StreamSettings());
    // The person asks for the lyrics here: the setting that turns the automatic lyrics off does not apply.
    services.downloadLyrics = true;
    return services;
}

} // namespace

// Only a reference to `song` is kept, so the caller's object must outlive the dialog. The worker
// starts without a window to notify; StartRequest supplies it. The controls are children of the
// dialog, which deletes them.
CMediaTagsDlg::CMediaTagsDlg(CSong& song, QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
    , m_song(song)
    , m_worker(nullptr, &EditorServices)
    , m_artist(new QLineEdit(this))
    , m_album(new QLineEdit(this))
    , m_title(new QLineEdit(this))
    , m_comment(new QLineEdit(this))
    , m_filePath(new QLineEdit(this))
    , m_resultLabel(new QLabel(this))
    , m_lyrics(new QTextBrowser(this))
    , m_search(new CAppButton(this))
    , m_picture(new CImageDisplay(this))
{
    CLangManager& lang = GetLangManager();
    // The three menu actions are added further down with empty text; these keys tie their command
    // ids to the texts, and ApplyLanguage has the menu translated.
    lang.SetCommandKey(kSearchAlbumCover, QStringLiteral("ID_TAGS_SEARCH_ALBUM_COVER"));
    lang.SetCommandKey(kSearchLyrics, QStringLiteral("ID_TAGS_SEARCH_LYRICS"));
    lang.SetCommandKey(kSearchBoth, QStringLiteral("ID_TAGS_SEARCH_BOTH"));

    m_filePath->setReadOnly(true);
    // A click on an anchor must not make the browser load its target in place of the lyrics.
    m_lyrics->setOpenLinks(false);
    m_picture->setMinimumSize(150, 150);
    m_worker.SetOwnerValue(kOwnerValue);

    auto* grid = new QGridLayout;
    int row = 0;
    // The first entry spells out std::tuple and so fixes the element type for the braced entries
    // after it. The row number advances only with the edit field, which puts label and field side
    // by side.
    for (const auto& [labelId, edit, editId] :
         {std::tuple{kArtistLabelId, m_artist, int(kArtistId)}, {kAlbumLabelId, m_album, int(kAlbumId)},
          {kSongTitleLabelId, m_title, int(kTitleId)}, {kCommentLabelId, m_comment, int(kCommentId)},
          {kFileLabelId, m_filePath, int(kFilePathId)}}) {
        // No pointer to the label is kept: ApplyLanguage finds it again by its control id.
        auto* label = new QLabel(this);
        SetControlId(label, labelId);
        SetControlId(edit, editId);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row++, 1);
    }
    SetControlId(m_resultLabel, kResultLabelId);
    SetControlId(m_lyrics, kLyricsId);
    SetControlId(m_search, kSearchId);
    SetControlId(m_picture, kPictureId);

    auto* imageButtons = new QHBoxLayout;
    const std::pair<int, void (CMediaTagsDlg::*)()> buttons[] = {
        {kPrevImageId, &CMediaTagsDlg::OnPrevImage},
        {kNextImageId, &CMediaTagsDlg::OnNextImage},
        {kBrowseImageId, &CMediaTagsDlg::OnBrowseImage},
        {kTagsFromFileNameId, &CMediaTagsDlg::OnTagsFromFileName},
    };
    for (const auto& [id, handler] : buttons) {
        auto* button = new QPushButton(this);
        SetControlId(button, id);
        connect(button, &QPushButton::clicked, this, handler);
        imageButtons->addWidget(button);
    }
    imageButtons->addWidget(m_search);
    imageButtons->addWidget(m_resultLabel);

    auto menu = std::make_unique<QMenu>();
    // The 0 stands for a separator, so the combined search is set apart from the two single ones.
    for (const int command : {int(kSearchAlbumCover), int(kSearchLyrics), 0, int(kSearchBoth)}) {
        if (command == 0) {
            menu->addSeparator();
            continue;
        }
        SetActionCommandId(menu->addAction(QString()), win::UINT(command));
    }
    m_search->AttachMenu(std::move(menu), GetSafeHwnd());

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(box->button(QDialogButtonBox::Ok), kOkId);
    SetControlId(box->button(QDialogButtonBox::Cancel), kCancelId);
    // Goes to OnOK and not straight to accept(), since the edits have to reach the caller's song
    // before the dialog closes.
    connect(box, &QDialogButtonBox::accepted, this, &CMediaTagsDlg::OnOK);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addLayout(grid, 1);
    top->addWidget(m_picture);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(imageButtons);
    layout->addWidget(m_lyrics, 1);
    layout->addWidget(box);
    resize(620, 480);
}

// The body runs before the members are destroyed, so m_worker still exists when its window is
// withdrawn.
CMediaTagsDlg::~CMediaTagsDlg()
{
    // A run still busy hears of no window any more.
    m_worker.SetNotifyWindow(nullptr);
}

bool CMediaTagsDlg::OnInitDialog()
{
    if (IsDialogInitialised())
        return true;
    // The copy shares the caller's picture: the caller keeps its own whatever happens here.
    m_copy = m_song;
    CBaseDlg::OnInitDialog();
    // The fields are filled before the file is read, so they show the caller's values. TakeEdits
    // later writes the fields over whatever ReadTags put in the copy for these four tags.
    ShowEdits();
    CMediaTags tags;
    if (m_copy.HasPicture())
        tags.ReadPicture(m_copy);
    tags.ReadTags(m_copy);
    if (const std::shared_ptr<const QImage> picture = m_copy.GetPicture(); picture && !picture->isNull()) {
        // The control shows files: the picture goes through a temporary one, and the song's cover location stays
        // (a file's own picture is kept by a write without one).
        const QString cover = m_copy.GetCoverArt();
        if (m_copy.SaveEmbeddedPicture())
            m_picture->LoadPicture(m_copy.GetCoverArt(), kAutomaticColor, true);
        // Has to follow LoadPicture, which takes the temporary location from the copy. Without
        // this step OnOK would hand the temporary file to the caller's song as its cover.
        m_copy.SetCoverArt(cover);
    } else if (!m_copy.GetCoverArt().isEmpty()) {
        m_picture->LoadPicture(m_copy.GetCoverArt(), kAutomaticColor, true);
    }
    m_resultLabel->clear();
    m_lyrics->document()->setDefaultFont(QFont(QStringLiteral("Tahoma"), 10));
    m_lyrics->setStyleSheet(QStringLiteral("QTextBrowser { background-color: rgb(143, 143, 189); }"));
    ShowLyrics();
    return true;
}

// Captions are set by control id, so an id listed here must have been assigned in the constructor.
// The labels, buttons and menu actions have no text until this runs.
void CMediaTagsDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    for (const auto& [id, key] : {std::pair{kSongTitleLabelId, "IDC_STATIC_SONG_TITLE"},
                                  {kArtistLabelId, "IDC_STATIC_ARTIST"}, {kAlbumLabelId, "IDC_STATIC_ALBUM"},
                                  {kCommentLabelId, "IDC_STATIC_COMMENT"}, {kFileLabelId, "IDC_STATIC_FILE"}})
        SetDlgItemText(lang, this, id, QString::fromLatin1(key), true);
    for (const auto& [id, key] : {std::pair{int(kTagsFromFileNameId), "IDC_BUTT_TAGS_FROM_FILENAME"},
                                  {int(kBrowseImageId), "IDC_BUTT_IMAGE_BROWSE"},
                                  {int(kSearchId), "IDC_BUTT_IMAGE_SEARCH"}, {int(kNextImageId), "IDC_BUTT_NEXT_IMAGE"},
                                  {int(kPrevImageId), "IDC_BUTT_PREV_IMAGE"}})
        SetDlgItemText(lang, this, id, QString::fromLatin1(key));
    if (QMenu* menu = m_search->GetMenu())
        TranslateMenu(lang, menu);
    SetWindowText(lang, this, QStringLiteral("L_TITLE_SONG_TAGS"));
}

win::LRESULT CMediaTagsDlg::WindowProc(const win::Message& msg)
{
    switch (msg.message) {
    case StreamMsg::UM_ALBUM_COVER_READY:
        // A message with another owner value is dropped here and does not reach the base class.
        if (msg.wParam == kOwnerValue)
            OnWorkerReady();
        return 0;
    case UM_PICTURE_DBLCLK:
        if (int(msg.wParam) == kPictureId)
            ChooseAlbum();
        return 0;
    case win::WM_COMMAND:
        // The low word of a WM_COMMAND's wParam is the command id, the high word the notification
        // code: 0x1814D masks to 0x814D, which is 33101, kSearchAlbumCover.
        switch (int(msg.wParam & 0xFFFF)) {
        case kSearchAlbumCover: OnSearchAlbumCover(); return 0;
        case kSearchLyrics: OnSearchLyrics(); return 0;
        case kSearchBoth: OnSearchBoth(); return 0;
        default: break;
        }
        break;
    default: break;
    }
    return CBaseDlg::WindowProc(msg);
}

// The text is stored first, so GetStatusText answers with it even when there is no application
// object to show it.
void CMediaTagsDlg::SetStatus(const QString& text)
{
    m_statusText = text;
    if (CKvStreamerApp* app = GetKvStreamerApp())
        app->SetStatusText(text, 0);
}

// Shows the worker's error text unless a result is chosen. It serves both the arrival of an
// outcome and a request that the worker turned down at once.
void CMediaTagsDlg::FinalStatus()
{
    SetStatus(m_worker.GetStatus() != CAlbumCoverThread::kChosen ? m_worker.GetErrorText()
                                                                 : Text("L_STATUS_SONG_FINISHED"));
}

// The file path is left out because its field is read-only.
void CMediaTagsDlg::TakeEdits()
{
    m_copy.SetArtist(m_artist->text());
    m_copy.SetAlbum(m_album->text());
    m_copy.SetTitle(m_title->text());
    m_copy.SetComment(m_comment->text());
}

void CMediaTagsDlg::ShowEdits()
{
    m_artist->setText(m_copy.GetArtist());
    m_album->setText(m_copy.GetAlbum());
    m_title->setText(m_copy.GetTitle());
    m_comment->setText(m_copy.GetComment());
    m_filePath->setText(m_copy.GetFilePath());
}

// Prepares a request; the caller makes the actual call on the worker afterwards. A newer request
// overwrites the flags of an earlier one, and a caller whose call fails must set m_pending back to
// 0, or IsSearching would stay true.
void CMediaTagsDlg::StartRequest(int flags)
{
    // What is typed stays: every outcome refreshes the fields from the copy.
    TakeEdits();
    SetStatus(Text("L_MESS_SEARCH_ALBUM_COVERS"));
    m_worker.SetNotifyWindow(GetSafeHwnd());
    m_pending = flags;
}

void CMediaTagsDlg::Search(int flags)
{
    StartRequest(flags);
    // Reads the copy after StartRequest has taken the fields into it, so the search goes by what
    // is typed now.
    m_worker.SetSong(kSearchSource, m_copy.GetArtist(), m_copy.GetTitle(), m_copy.GetSongID());
    // The combined search asks the worker for a different set of flags, while m_pending keeps the
    // original pair. OnWorkerReady therefore still sees kSearchOnly and kLyrics and handles both
    // the cover and the lyrics. The single searches pass their flag through unchanged.
    m_worker.SetRequestFlags(flags == (CAlbumCoverThread::kSearchOnly | CAlbumCoverThread::kLyrics)
                                 ? CAlbumCoverThread::kSearchWithTracks | CAlbumCoverThread::kChoose |
                                     CAlbumCoverThread::kLyrics
                                 : flags);
    // Comes last, so the worker finds the song and the flags already set.
    m_worker.Wake();
}

void CMediaTagsDlg::OnNextImage()
{
    StartRequest(CAlbumCoverThread::kChoose);
    // When the worker has no next result to give, the wait ends here: m_pending returns to 0 and a
    // later ready message is ignored.
    if (!m_worker.NextResult()) {
        m_pending = 0;
        FinalStatus();
        m_album->setFocus();
    }
}

void CMediaTagsDlg::OnPrevImage()
{
    const int count = m_worker.GetResultCount();
    StartRequest(CAlbumCoverThread::kChoose);
    // Steps back with wrap-around: with 5 results, index 3 goes to 2, and index 0 gives -1, which
    // becomes 4.
    int index = m_worker.GetChosenIndex() - 1;
    if (index < 0)
        index = count - 1;
    // The count is tested first, so SelectResult is not called when there are no results.
    if (count == 0 || !m_worker.SelectResult(index)) {
        m_pending = 0;
        FinalStatus();
        m_album->setFocus();
    }
}

void CMediaTagsDlg::ChooseAlbum()
{
    // A local copy of the results, so the list shown and the range check below agree even if the
    // worker's results change while the modal dialog is open.
    const std::vector<AlbumInfo> results = m_worker.GetResults();
    if (results.empty())
        return;
    const int picked = AskAlbumChoice(results, m_worker.GetChosenIndex());
    // The negative test must come first: -1 cast to std::size_t would be a huge number. Leaving
    // here changes neither the copy nor the pending request.
    if (picked < 0 || std::size_t(picked) >= results.size())
        return;
    StartRequest(CAlbumCoverThread::kChoose);
    if (!m_worker.SelectResult(picked)) {
        m_pending = 0;
        FinalStatus();
        m_album->setFocus();
    }
}

int CMediaTagsDlg::AskAlbumChoice(const std::vector<AlbumInfo>& results, int current)
{
    CAlbumsDlg dialog(results, current, this);
    return dialog.exec() == QDialog::Accepted ? dialog.GetCurrentChoice() : -1;
}

// Reads and clears m_pending in one step, so a second ready message for the same request finds 0
// and returns. After a combined search both branches run; after a step to the next or previous
// image only the cover branch does.
void CMediaTagsDlg::OnWorkerReady()
{
    const int done = std::exchange(m_pending, 0);
    if (done == 0)
        return;
    if (done & (CAlbumCoverThread::kSearchOnly | CAlbumCoverThread::kChoose))
        ShowChosenResult();
    if ((done & CAlbumCoverThread::kLyrics) && m_worker.HasLyrics()) {
        m_copy.SetLyrics(m_worker.GetLyrics());
        ShowLyrics();
    }
    FinalStatus();
    m_album->setFocus();
}

// Without a chosen result only the display is cleared; the copy keeps its cover location, so OK
// still returns the earlier one. If the image cannot be loaded, the copy and the fields stay as
// they are. Only a loaded image changes the copy's cover and album.
void CMediaTagsDlg::ShowChosenResult()
{
    const std::optional<CAlbumCoverResult> chosen = m_worker.GetChosenResult();
    if (m_worker.GetStatus() != CAlbumCoverThread::kChosen || !chosen) {
        m_picture->Clear();
        return;
    }
    if (!m_picture->LoadPicture(chosen->imageFile, kAutomaticColor, true))
        return;
    m_copy.SetCoverArt(chosen->imageFile);
    m_copy.SetAlbum(chosen->albumTitle);
    // The index counts from 0 and the label from 1: index 2 of 12 results shows 3 and 12 around
    // the translated word.
    m_resultLabel->setText(QStringLiteral("%1 %2 %3")
                               .arg(m_worker.GetChosenIndex() + 1)
                               .arg(Text("L_TITLE_OF"))
                               .arg(m_worker.GetResultCount()));
    // Brings the catalogue's album title into its field; the other fields get back what TakeEdits
    // stored when the request started.
    ShowEdits();
}

void CMediaTagsDlg::ShowLyrics()
{
    // Lyrics read from a file are outside text: only the markup stored lyrics may hold (line breaks, bold and
    // underlined text) stays markup, any other tag shows as text.
    static const QRegularExpression otherTag(QStringLiteral("<(?!(/?[bu]|br\\s*/?)>)"),
                                             QRegularExpression::CaseInsensitiveOption);
    m_lyrics->setHtml(m_copy.GetLyricsHtml().replace(otherTag, QStringLiteral("&lt;")));
}

QString CMediaTagsDlg::AskImageFile()
{
    const QString filter = QStringLiteral("Image Files (%1);;All Files (%2)")
                               .arg(QStringLiteral("*.jpeg *.jpg *.gif *.png *.bmp *.ico"), QStringLiteral("*"));
    return QFileDialog::getOpenFileName(this, QStringLiteral("Import Album Picture"),
                                        streams::StreamSettings().GetImageFolder(1), filter);
}

// Changes only the copy's cover location; the caller's song receives it in OnOK.
void CMediaTagsDlg::OnBrowseImage()
{
    const QString path = AskImageFile();
    if (path.isEmpty())
        return;
    m_copy.SetCoverArt(path);
    m_picture->LoadPicture(path, kAutomaticColor, true);
}

// "Artist A -- Song B.live" has its first dash at 9, which gives "Artist A"; the title starts at
// 12 and ends before the dot at 18, which gives "Song B". The first dash decides, so "A-B - Song"
// gives "A" and "B - Song". Without a dash the whole name becomes the artist and the title is
// empty.
void CMediaTagsDlg::SplitFileTitle(const QString& fileTitle, QString& artist, QString& title)
{
    const qsizetype dash = fileTitle.indexOf(u'-');
    artist = dash < 0 ? fileTitle : fileTitle.left(dash);
    while (!artist.isEmpty() && artist.back().isSpace())
        artist.chop(1);
    title.clear();
    if (dash < 0)
        return;
    qsizetype at = dash;
    // Both loops stop at the end of the text, so "Artist -" ends with an empty title.
    while (at < fileTitle.size() && fileTitle[at] == u'-')
        ++at;
    while (at < fileTitle.size() && (fileTitle[at] == u' ' || fileTitle[at] == u'\t'))
        ++at;
    // The search starts at the title, so a dot in the artist does not count: "A.B - C" gives "A.B"
    // and "C". With no dot, the length -1 takes the rest of the text.
    const qsizetype dot = fileTitle.indexOf(u'.', at);
    title = fileTitle.mid(at, dot < 0 ? -1 : dot - at);
}

// Sets the fields as well as the copy, because TakeEdits would otherwise write the old field texts
// back. A file name without a dash empties the title field.
void CMediaTagsDlg::OnTagsFromFileName()
{
    QString artist;
    QString title;
    SplitFileTitle(m_song.GetFileTitle(), artist, title);
    m_copy.SetArtist(artist);
    m_copy.SetTitle(title);
    m_artist->setText(artist);
    m_title->setText(title);
}

// The fields are handed over one by one instead of assigning the whole copy, so anything else read
// from the file into the copy stays out of the caller's song. Empty lyrics are skipped and leave
// the caller's lyrics in place. accept() comes last, as it ends the dialog and the caller then
// reads the song.
void CMediaTagsDlg::OnOK()
{
    TakeEdits();
    m_song.SetArtist(m_copy.GetArtist());
    m_song.SetAlbum(m_copy.GetAlbum());
    m_song.SetTitle(m_copy.GetTitle());
    m_song.SetComment(m_copy.GetComment());
    if (!m_copy.GetLyrics().isEmpty())
        m_song.SetLyrics(m_copy.GetLyrics());
    m_song.SetCoverArt(m_copy.GetCoverArt());
    accept();
}
