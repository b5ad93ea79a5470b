// Language keys of the application core, named once. Their English texts are in data/lang/english.lng.
#pragma once

namespace lk {

// Status text while a list is being filled.
inline constexpr char L_MESS_POPULATING[] = "L_MESS_POPULATING";
// Brackets around the English name of a language shown by its native name.
inline constexpr char L_START_BRACKET[] = "L_START_BRACKET";
inline constexpr char L_END_BRACKET[] = "L_END_BRACKET";

// Status texts of the translated HTTP client and its progress window.
inline constexpr char L_MESS_INET_SENDING_REQUEST[] = "L_MESS_INET_SENDING_REQUEST";
inline constexpr char L_MESS_INET_OPENING_REQUEST[] = "L_MESS_INET_OPENING_REQUEST";
inline constexpr char L_MESS_INET_CONNECTING[] = "L_MESS_INET_CONNECTING";
inline constexpr char L_MESS_INET_DOWNLOADING[] = "L_MESS_INET_DOWNLOADING";
inline constexpr char L_MESS_INET_FILE_NOT_FOUND[] = "L_MESS_INET_FILE_NOT_FOUND";
inline constexpr char L_MESS_INET_STATUS_CODE[] = "L_MESS_INET_STATUS_CODE";
inline constexpr char L_MESS_INET_REPLY_TOO_LARGE[] = "L_MESS_INET_REPLY_TOO_LARGE";
inline constexpr char L_MESS_INET_PROGRESS[] = "L_MESS_INET_PROGRESS";

} // namespace lk
