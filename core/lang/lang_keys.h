// Language keys of the application core, named once. Their English texts are in data/lang/english.lng.
#pragma once

namespace lk {

// Status text while a list is being filled.
inline constexpr char L_MESS_POPULATING[] = "L_MESS_POPULATING";
// Brackets around the English name of a language shown by its native name.
inline constexpr char L_START_BRACKET[] = "L_START_BRACKET";
inline constexpr char L_END_BRACKET[] = "L_END_BRACKET";

} // namespace lk
