// The shell's numbers that the shell views branch on: result codes, display-name flags, item attributes,
// enumeration flags, special-folder ids and the details record. They live in namespace shell because the XML
// layer and the browser host name their own result codes at global scope.
#pragma once

#include <cstdint>

#include <QtCore/QString>

namespace shell {

using HRESULT = std::int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

constexpr bool Succeeded(HRESULT hr)
{
    return hr >= 0;
}

// A comparison's answer as CompareIDs gives it: success with the order (-1, 0, 1) in the low 16 bits.
constexpr HRESULT MakeCompareResult(int order)
{
    return static_cast<HRESULT>(static_cast<std::uint16_t>(static_cast<std::int16_t>(order)));
}

constexpr int CompareCode(HRESULT hr)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(hr & 0xFFFF));
}

// Display-name flags.
inline constexpr unsigned SHGDN_NORMAL = 0;
inline constexpr unsigned SHGDN_INFOLDER = 1;
inline constexpr unsigned SHGDN_FORPARSING = 0x8000;

// Item attributes.
inline constexpr unsigned SFGAO_CANCOPY = 0x1;
inline constexpr unsigned SFGAO_CANMOVE = 0x2;
inline constexpr unsigned SFGAO_CANLINK = 0x4;
inline constexpr unsigned SFGAO_DROPEFFECTS = SFGAO_CANCOPY | SFGAO_CANMOVE | SFGAO_CANLINK;
inline constexpr unsigned SFGAO_CANRENAME = 0x10;
inline constexpr unsigned SFGAO_CANDELETE = 0x20;
inline constexpr unsigned SFGAO_HASPROPSHEET = 0x40;
inline constexpr unsigned SFGAO_DROPTARGET = 0x100;
inline constexpr unsigned SFGAO_GHOSTED = 0x8000;
inline constexpr unsigned SFGAO_LINK = 0x10000;
inline constexpr unsigned SFGAO_SHARE = 0x20000;
inline constexpr unsigned SFGAO_READONLY = 0x40000;
inline constexpr unsigned SFGAO_HIDDEN = 0x80000;
inline constexpr unsigned SFGAO_STREAM = 0x400000;
inline constexpr unsigned SFGAO_REMOVABLE = 0x2000000;
inline constexpr unsigned SFGAO_BROWSABLE = 0x8000000;
inline constexpr unsigned SFGAO_FILESYSANCESTOR = 0x10000000;
inline constexpr unsigned SFGAO_FOLDER = 0x20000000;
inline constexpr unsigned SFGAO_FILESYSTEM = 0x40000000;
inline constexpr unsigned SFGAO_HASSUBFOLDER = 0x80000000;

// Enumeration flags.
inline constexpr unsigned SHCONTF_FOLDERS = 0x20;
inline constexpr unsigned SHCONTF_NONFOLDERS = 0x40;
inline constexpr unsigned SHCONTF_INCLUDEHIDDEN = 0x80;

// Special folders.
inline constexpr int CSIDL_DESKTOP = 0x0;
inline constexpr int CSIDL_INTERNET = 0x1;
inline constexpr int CSIDL_PERSONAL = 0x5;
inline constexpr int CSIDL_DESKTOPDIRECTORY = 0x10;
inline constexpr int CSIDL_DRIVES = 0x11;
inline constexpr int CSIDL_NETWORK = 0x12;

// Column states of the details.
inline constexpr unsigned SHCOLSTATE_TYPE_STR = 0x1;
inline constexpr unsigned SHCOLSTATE_TYPE_INT = 0x2;
inline constexpr unsigned SHCOLSTATE_TYPE_DATE = 0x3;
inline constexpr unsigned SHCOLSTATE_ONBYDEFAULT = 0x10;

// Column alignment.
inline constexpr int LVCFMT_LEFT = 0;
inline constexpr int LVCFMT_RIGHT = 1;

// Drop effects.
inline constexpr unsigned DROPEFFECT_NONE = 0;
inline constexpr unsigned DROPEFFECT_COPY = 1;
inline constexpr unsigned DROPEFFECT_MOVE = 2;
inline constexpr unsigned DROPEFFECT_LINK = 4;

// One cell or heading of a folder's details: alignment, width in characters and text.
struct SHELLDETAILS
{
    int fmt = LVCFMT_LEFT;
    int cxChar = 0;
    QString str;
};

// The names of the virtual items. Parsing names start with "::" as the shell's do.
inline constexpr char16_t kDesktopParsingName[] = u"::desktop";
inline constexpr char16_t kComputerItem[] = u"::computer";
inline constexpr char16_t kInternetItem[] = u"::internet";

} // namespace shell
