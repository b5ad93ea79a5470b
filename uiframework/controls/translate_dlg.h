// The developer's tool for a first draft of a new language file by machine translation. The source file's first
// two lines are read: comments and empty lines are copied, an entry's text and prompt are sent to the translation
// service (its address is a setting, empty by default: the tool then says so and writes nothing), and the page
// each answer came in is shown. The target, named after the language pair ("en_de.lng"), is written as UTF-8
// with a byte-order mark in the same folder.
#pragma once

#include <QtWidgets/QDialog>

class CLangManager;
class QComboBox;
class QLineEdit;

// The profile value that holds the translation service's address ("Misc", "TranslateServiceUrl").
inline constexpr char kTranslateServiceSection[] = "Misc";
inline constexpr char kTranslateServiceEntry[] = "TranslateServiceUrl";

// `folder` + `name`, with ".lng" added when the file name itself has no '.'.
QString LanguageFilePath(const QString& folder, const QString& name);
// The text of a language entry translated; empty when the service did not answer with one.
QString TranslateText(const QString& serviceUrl, const QString& text, const QString& pair);
// An entry line translated ("KEY|text[|prompt]\n"); false for a line without '|'.
bool TranslateLine(const QString& serviceUrl, const QString& line, const QString& pair, QString& output);
// Answers the number of lines processed; 0 when a file cannot be opened or no service is set.
int TranslateLanguageFile(CLangManager& lang, const QString& serviceUrl, const QString& path, const QString& file,
                          const QString& pair);

class CTranslateDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 263;
    static constexpr int kPairId = 1245;
    static constexpr int kFileId = 1803;
    static constexpr int kPathId = 1804;
    static constexpr int kLineLimit = 2;

    // `languagesFolder`: the user's Languages folder; drafts go to its "Partial" folder.
    explicit CTranslateDlg(const QString& languagesFolder, QWidget* parent = nullptr);

    QString m_file;
    QString m_path;

public slots:
    void accept() override;

private:
    QComboBox* m_pairs = nullptr;
    QLineEdit* m_fileEdit = nullptr;
    QLineEdit* m_pathEdit = nullptr;
};
