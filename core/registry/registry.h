// One registry key: a root key and one open sub-key below it, with typed values, enumeration and the remaining
// key operations. Every operation keeps the result code of its last call (0 = success) and answers true exactly
// when that code is 0. Objects are short-lived: construct, set the root, Open or Create, read or write, destroy.
// Hives (Load, UnLoad, Replace, Restore, Save), change notification and key security do not exist in the store
// here: after their argument checks those answer ERROR_CALL_NOT_IMPLEMENTED.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "platform/registry/reg_api.h"

class CRegistry
{
public:
    CRegistry();
    virtual ~CRegistry();

    CRegistry(const CRegistry&) = delete;
    CRegistry& operator=(const CRegistry&) = delete;

    virtual bool Create(const QString& subKey, const QString& className = QString(),
                        win::DWORD options = win::REG_OPTION_NON_VOLATILE, win::REGSAM access = win::KEY_ALL_ACCESS,
                        const void* security = nullptr, win::DWORD* disposition = nullptr);
    virtual bool Close();
    virtual bool Connect(win::HKEY root, const QString& computerName = QString());
    virtual bool DeleteKey(const QString& subKeyPath);
    virtual bool DeleteValue(const QString& valueName);
    virtual bool EnumerateKeys(win::DWORD index, QString& name, QString& className);
    virtual bool EnumerateValues(win::DWORD index, QString& name, win::DWORD& type, win::BYTE* data, win::DWORD& size);
    virtual bool Flush();
    virtual bool GetBinaryValue(const QString& valueName, QByteArray& bytes);
    virtual bool GetDoubleWordValue(const QString& valueName, win::DWORD& value);
    virtual bool GetSecurity(win::DWORD information, void* descriptor, win::DWORD& size);
    // Reads at most 2047 characters; the value's type is not looked at.
    virtual bool GetStringValue(const QString& valueName, QString& text);
    virtual bool GetStringArrayValue(const QString& valueName, QStringList& texts);
    virtual bool GetKeyNames(QStringList& names);
    virtual bool GetValueNamesAndTexts(QStringList& names, QStringList& texts);
    virtual bool GetValue(const QString& valueName, QString& text);
    virtual bool GetValue(const QString& valueName, QStringList& texts);
    virtual bool GetValue(const QString& valueName, win::DWORD& value);
    virtual bool GetValue(const QString& valueName, QByteArray& bytes);
    virtual bool Load(const QString& subKey, const QString& file);
    virtual bool NotifyChange(void* event, win::DWORD filter, bool wholeSubtree, bool asynchronous);
    virtual bool Open(const QString& subKeyPath, win::REGSAM access = win::KEY_ALL_ACCESS);
    virtual bool QueryInfo();
    virtual bool QueryValue(const QString& valueName, win::DWORD& type, win::BYTE* data, win::DWORD& size);
    virtual bool Replace(const QString& subKey, const QString& newFile, const QString& oldFile);
    virtual bool Restore(const QString& file, win::DWORD flags);
    virtual bool Save(const QString& file, const void* security = nullptr);
    virtual bool SetBinaryValue(const QString& valueName, const QByteArray& bytes);
    virtual bool SetDoubleWordValue(const QString& valueName, win::DWORD value);
    virtual bool SetSecurity(win::DWORD information, const void* descriptor);
    virtual bool SetStringValue(const QString& valueName, const QString& text);
    virtual bool SetStringArrayValue(const QString& valueName, const QStringList& texts);
    virtual bool SetValue(const QString& valueName, win::DWORD type, const win::BYTE* data, win::DWORD size);
    virtual bool SetValue(const QString& valueName, const QString& text);
    virtual bool SetValue(const QString& valueName, const QStringList& texts);
    virtual bool SetValue(const QString& valueName, win::DWORD value);
    virtual bool SetValue(const QString& valueName, const QByteArray& bytes);
    virtual bool UnLoad(const QString& subKey);

    void Reset();
    QString GetRootKeyName();

    win::LONG GetErrorCode() const { return m_errorCode; }
    win::HKEY GetKey() const { return m_hKey; }
    const QString& GetSubKeyPath() const { return m_registryName; }

    // Set by callers before Open or Create; HKEY_CURRENT_USER after construction and Reset.
    win::HKEY m_hKeyRoot = win::HKEY_CURRENT_USER;

    // Key information, filled by QueryInfo (Open calls it).
    QString m_className;
    QString m_computerName;
    QString m_keyName;
    win::DWORD m_numberOfSubkeys = 0;
    win::DWORD m_longestSubkeyNameLength = 0;
    win::DWORD m_longestClassNameLength = 0;
    win::DWORD m_numberOfValues = 0;
    win::DWORD m_longestValueNameLength = 0;
    win::DWORD m_longestValueDataLength = 0;
    win::DWORD m_securityDescriptorLength = 0;
    win::FILETIME m_lastWriteFileTime;
    QDateTime m_lastWriteTime;

    // Keeps `code` as the result of the last call (also for callers that refuse a call before it reaches the key);
    // true when it is 0.
    bool Check(win::LONG code);

private:
    bool CloseForReopen();
    bool ReadSizedValue(const QString& valueName, QByteArray& data);

    win::LONG m_errorCode = win::ERROR_SUCCESS;
    win::HKEY m_hKey = nullptr;
    QString m_registryName;
};
