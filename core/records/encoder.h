// A recording encoder as the settings keep it: the program (or "WMA" for the built-in writer), the type of what
// it produces, the parameter sets offered for it with the one in use, and the stream types recorded natively.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/records/encoder_param.h"

// Stream types, as encoders and streams number them.
enum EEncoderType : std::int32_t {
    kEncoderMP3 = 1,
    kEncoderWMA = 2,
    kEncoderAAC = 3,
    kEncoderOGG = 4,
};

class CEncoder : public CXmlSettingsObject
{
public:
    CEncoder() = default;
    CEncoder(const CEncoder& other);
    CEncoder& operator=(const CEncoder& other);
    // Equal when name, type, default parameter and the six native flags are; the parameter lists are not compared.
    bool operator==(const CEncoder& other) const;

    // Back to an empty record: no name, type 0, no parameters, empty flags.
    void Reset();

    std::optional<CXmlObjectRefs> GetChildList(int recordIndex) const override;
    QString GetChildName(const QString& name) const override;
    const CXmlRuntimeClass* GetChildClass(const QString& name) const override;
    // The parameter list becomes copies of the records read.
    void SetChildList(CXmlObjectList& list, const QString& name) override;
    int GetFieldCount() const override { return 7; }
    QString GetFieldName(int index) const override;
    QString GetFieldText(int index) const override;
    void SetFieldText(int index, const QString& text) override;
    QString GetElementName() const override { return QStringLiteral("Encoder"); }

    const QString& GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    const QString& GetDefParam() const { return m_defParam; }
    void SetDefParam(const QString& parameter) { m_defParam = parameter; }
    std::int32_t GetType() const { return m_type; }
    void SetType(std::int32_t type) { m_type = type; }
    std::int32_t GetIconId() const { return m_iconId; }
    void SetIconId(std::int32_t iconId) { m_iconId = iconId; }
    const std::vector<std::unique_ptr<CEncoderParam>>& GetParams() const { return m_params; }
    // Appends the parameter unless exactly the same text is listed.
    void AddParam(const QString& parameter);

    // Streams of this type (0 to 5) are recorded as they arrive, without this encoder: the flag is exactly "1".
    bool IsStreamTypeExcluded(int streamType) const;
    // Stores "1" when on, else "0"; types outside 0 to 5 are ignored.
    void SetStreamTypeExcluded(int streamType, bool on);

    // The icon of an encoder type; 0 for a type without one.
    static std::int32_t IconIdOfType(std::int32_t type);

private:
    std::int32_t m_iconId = 0; // not stored
    std::int32_t m_type = 0;
    QString m_name;
    QString m_defParam;
    std::vector<std::unique_ptr<CEncoderParam>> m_params;
    // "1", "0" or empty, by stream type 0 to 5; types 1 to 4 are stored.
    std::array<QString, 6> m_nativeFlags;
};
