// The payloads that drags, drops and clipboard copies carry, one small class per kind of data (CCF_...). The side
// that starts a drag fills a payload and writes it into the data under a format of the table (CQKClipboardData);
// the receiving side reads it back into a payload of the same class.
//
// Every reader takes a block that may come from another program and is bounded by the block's size: a block cut
// inside a count or a text is refused (Read answers false and the payload keeps its values). Texts travel as
// UTF-8 or UTF-16, never in a code page. Addresses and window handles mean something only inside the process that
// wrote them, so the payloads that carry them tag their block with that process (its id and a key drawn at start)
// and the reader refuses a block of another process.
#pragma once

#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "platform/win/win_types.h"

class QMimeData;

class CCF_Object
{
public:
    virtual ~CCF_Object();

    // The block written under one of the program's private formats.
    virtual QByteArray Write() const = 0;
    // Reads a block; false, changing nothing, when the block is cut short or not this process's.
    virtual bool Read(const QByteArray& block) = 0;

    // Puts the payload into `data` under the format of `index`; standard formats override how they travel.
    virtual void WriteTo(QMimeData& data, int index) const;
    // Reads the payload from `data`, which offers the format of `index`.
    virtual bool ReadFrom(const QMimeData& data, int index);
};

class CCF_Window : public CCF_Object
{
public:
    explicit CCF_Window(win::HWND window = nullptr);
    QByteArray Write() const override;
    bool Read(const QByteArray& block) override;

    win::HWND m_window = nullptr;
};

// The drag was started with the right mouse button.
class CCF_RightMenu : public CCF_Object
{
public:
    QByteArray Write() const override;
    // The flag is set only by the value 1.
    bool Read(const QByteArray& block) override;
    bool GetFlag() const { return m_rightButton; }
    void SetFlag(bool on) { m_rightButton = on; }

private:
    bool m_rightButton = false;
};

class CCF_InDragLoop : public CCF_Object
{
public:
    QByteArray Write() const override;
    bool Read(const QByteArray& block) override;
    win::DWORD GetValue() const { return m_value; }

    win::DWORD m_value = 1;
};

// One text: plain text (format 0, the desktop's text) or a file path (format 14, UTF-8 ended by a zero byte).
class CCF_Text : public CCF_Object
{
public:
    CCF_Text() = default;
    explicit CCF_Text(const QString& text);
    QByteArray Write() const override;
    bool Read(const QByteArray& block) override;
    void WriteTo(QMimeData& data, int index) const override;
    bool ReadFrom(const QMimeData& data, int index) override;

    const QString& GetText() const { return m_text; }
    void SetText(const QString& text) { m_text = text; }

protected:
    QString m_text;
};

// A file path as UTF-16 (format 15): its characters, four zero bytes, then a 32-bit value.
class CCF_TextW : public CCF_Object
{
public:
    QByteArray Write() const override;
    bool Read(const QByteArray& block) override;
    const QString& GetText() const { return m_text; }

    QString m_text;
    win::DWORD m_value = 0;
};

// Dropped files: a URI list of local files (format 1). Paths are kept whole, however long; entries of the list
// that are no local files are skipped. The drop point travels with the drop event, not in the data.
class CCF_HDROP : public CCF_Object
{
public:
    QByteArray Write() const override;
    bool Read(const QByteArray& block) override;

    void AddFile(const QString& path);
    // Path n; empty when there is none.
    QString GetFile(int n) const;
    int GetCount() const { return int(m_files.size()); }
    void Clear();
    void SetDropPoint(const QPoint& point, bool nonClient);
    QPoint GetDropPoint() const { return m_dropPoint; }

private:
    QStringList m_files;
    QPoint m_dropPoint;
    bool m_nonClient = false;
};

// The user data of dragged items: addresses that are valid only in the writing process, and only while the
// window that wrote them lives.
class CCF_ItemData : public CCF_Object
{
public:
    explicit CCF_ItemData(win::HWND window = nullptr);
    QByteArray Write() const override;
    // Also refuses a block whose window no longer exists.
    bool Read(const QByteArray& block) override;

    void AddValue(void* value) { m_values.push_back(value); }
    const std::vector<void*>& GetValues() const { return m_values; }
    int GetCount() const { return int(m_values.size()); }
    win::HWND GetWindow() const { return m_window; }

private:
    win::HWND m_window = nullptr;
    std::vector<void*> m_values;
};

// A web address (format 3: the first address of a URI list that is not a list of local files).
class CCF_WebSite : public CCF_Object
{
public:
    QByteArray Write() const override;
    bool Read(const QByteArray& block) override;

    const QString& GetText() const { return m_url; }
    const QString& GetSecondText() const { return m_secondText; }

    QString m_url;
    QString m_secondText;
};

// The process tag of blocks that carry addresses: this process's id and a key drawn once per run.
struct CCF_ProcessTag
{
    win::DWORD processId = 0;
    quint64 runKey = 0;

    static CCF_ProcessTag Current();
    bool operator==(const CCF_ProcessTag&) const = default;
};
