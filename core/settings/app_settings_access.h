// The accessors each row of the settings key table makes inside CAppSettings: Std rows get Get<Name> and
// Set<Name> (and Is<Name> for booleans) over the typed getters and setters; Own rows get nothing, the class writes
// its own. Kept apart so that the class reads as plain declarations; CAppSettings undefines them after use.
#pragma once

// clang-format off
#define KV_ACCESS_Own(Name, Type)
#define KV_ACCESS_Std(Name, Type) KV_ACCESS_##Type(Name)
#define KV_ACCESS_Text(Name) \
    QString Get##Name() const { return GetText(kSetting##Name); } \
    void Set##Name(const QString& value) { SetText(kSetting##Name, value); }
#define KV_ACCESS_Bool(Name) \
    bool Get##Name() const { return GetBool(kSetting##Name); } \
    bool Is##Name() const { return GetBool(kSetting##Name); } \
    void Set##Name(bool value) { SetBool(kSetting##Name, value); }
#define KV_ACCESS_UInt(Name) \
    std::uint32_t Get##Name() const { return GetUInt(kSetting##Name); } \
    void Set##Name(std::uint32_t value) { SetUInt(kSetting##Name, value); }
#define KV_ACCESS_Int(Name) \
    std::int32_t Get##Name() const { return GetInt(kSetting##Name); } \
    void Set##Name(std::int32_t value) { SetInt(kSetting##Name, value); }
#define KV_ACCESS(Name, Type, Read, Default, Access) KV_ACCESS_##Access(Name, Type)
// clang-format on
