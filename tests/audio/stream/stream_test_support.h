// What the stream tests share: the engine on the "no sound" device, the stream services pointed at a settings
// object of the test and at captured logs, and a notify window that keeps every message a stream sends it.
#pragma once

#include <any>
#include <memory>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "audio/stream.h"
#include "audio/stream_messages.h"
#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_paths.h"
#include "core/settings/app_settings.h"
#include "core/system/status_text.h"
#include "platform/audio/audio_engine.h"
#include "platform/win/message_target.h"
#include "stations/station.h"
#include "tests/support/event_loop.h"

namespace streamtest {

struct CMessage
{
    win::UINT message = 0;
    win::WPARAM wParam = 0;
    win::LPARAM lParam = 0;
    QString text; // the message's value when it is a text
};

// The main panel's place: keeps what arrives, and the current song's title at each new song.
class COwner
{
public:
    COwner()
        : m_target([this](const win::Message& m) {
            CMessage kept{m.message, m.wParam, m.lParam, {}};
            if (const auto* text = std::any_cast<QString>(&m.data))
                kept.text = *text;
            m_messages.push_back(kept);
            if (m.message == StreamMsg::UM_NEW_SONG && m_stream && CStream::IsOpen(m_stream))
                m_songs.push_back(m_stream->GetCurrentSong().GetArtistTitle());
            return win::LRESULT(0);
        })
    {
    }
    win::HWND Hwnd() const { return m_target.GetSafeHwnd(); }
    void Watch(CStream* stream) { m_stream = stream; }
    int Count(win::UINT message) const
    {
        int count = 0;
        for (const auto& m : m_messages)
            count += m.message == message ? 1 : 0;
        return count;
    }
    QStringList Texts(win::UINT message) const
    {
        QStringList texts;
        for (const auto& m : m_messages) {
            if (m.message == message)
                texts << m.text;
        }
        return texts;
    }

    std::vector<CMessage> m_messages;
    QStringList m_songs;

private:
    CStream* m_stream = nullptr;
    win::CFunctionTarget m_target;
};

// Engine, language and services for one test; everything is put back at its end.
class StreamTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        audio::Init(audio::DEVICE_NOSOUND, 44100, 0);
        audio::SetConfig(audio::CONFIG_NET_PREBUF, 0);
        GetLangManager().Load(GetProgramLanguagesDir() + QStringLiteral("/english.lng"), false);
    }

    void SetUp() override
    {
        auto& services = streams::GetStreamServices();
        services.settings = &m_settings;
        services.logInfo = [this](const QString& line) { m_log << line; };
        services.addConnectLog = [this](const QString& line) { m_connectLog << line; };
        m_previousStatus = SetMainStatusTextHandler([this](const QString& text, int) { m_statusTexts << text; });
        m_settings.SetRecordingPath(m_dir.filePath(QStringLiteral("rec")));
    }

    void TearDown() override
    {
        streams::ResetStreamServices();
        SetMainStatusTextHandler(m_previousStatus);
    }

    static CStation Station(const QString& name, const QString& url)
    {
        CStation station;
        station.m_name = name;
        station.SetURL(url);
        return station;
    }

    // Everything any log, status text or message of the test said.
    QString AllTexts(const COwner& owner) const
    {
        QStringList all = m_log + m_connectLog + m_statusTexts;
        for (const auto& m : owner.m_messages)
            all << m.text;
        return all.join(u'\n');
    }

    QTemporaryDir m_dir;
    CAppSettings m_settings;
    QStringList m_log;
    QStringList m_connectLog;
    QStringList m_statusTexts;
    StatusTextHandler m_previousStatus;
};

} // namespace streamtest
