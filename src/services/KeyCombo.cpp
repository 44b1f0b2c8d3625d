#include "KeyCombo.h"

#include "ConsoleLog.h"
#include "KeyPositions.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr std::pair<std::uint32_t, const char16_t *> keyNames[] = {
    {0, u"A"},
    {11, u"B"},
    {8, u"C"},
    {2, u"D"},
    {14, u"E"},
    {3, u"F"},
    {5, u"G"},
    {4, u"H"},
    {34, u"I"},
    {38, u"J"},
    {40, u"K"},
    {37, u"L"},
    {46, u"M"},
    {45, u"N"},
    {31, u"O"},
    {35, u"P"},
    {12, u"Q"},
    {15, u"R"},
    {1, u"S"},
    {17, u"T"},
    {32, u"U"},
    {9, u"V"},
    {13, u"W"},
    {7, u"X"},
    {16, u"Y"},
    {6, u"Z"},
    {29, u"0"},
    {18, u"1"},
    {19, u"2"},
    {20, u"3"},
    {21, u"4"},
    {23, u"5"},
    {22, u"6"},
    {26, u"7"},
    {28, u"8"},
    {25, u"9"},
    {49, u"Space"},
    {36, u"\u21A9"},
    {48, u"\u21E5"},
    {53, u"\u238B"},
    {51, u"\u232B"},
    {117, u"\u2326"},
    {126, u"\u2191"},
    {125, u"\u2193"},
    {123, u"\u2190"},
    {124, u"\u2192"},
};

// Insert is where classic Apple keyboards have Help.
constexpr std::uint32_t insertKey = 0x72;

// In keysText() order.
constexpr std::pair<std::uint32_t, const char16_t *> modifierNames[] = {
    {KeyCombo::controlKey, u"ctrl"},
    {KeyCombo::shiftKey, u"shift"},
    {KeyCombo::optionKey, u"alt"},
    {KeyCombo::cmdKey, u"super"},
};

// The X keysym name of a key that keysText() names.
std::optional<QString> keysymName(std::uint32_t keyCode)
{
    if (keyCode == insertKey)
        return QStringLiteral("Insert");
    const auto name = KeyCombo::keyCodeToString(keyCode);
    if (name && name->size() == 1 && name->at(0).isLetterOrNumber())
        return name->toLower();
    return std::nullopt;
}

std::optional<std::uint32_t> unsigned32(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number < 0 || number > std::numeric_limits<std::uint32_t>::max() || std::trunc(number) != number)
        return std::nullopt;
    return static_cast<std::uint32_t>(number);
}

} // namespace

QString KeyCombo::displayString() const
{
    QStringList parts;
    if (modifiers & cmdKey)
        parts << QStringLiteral("\u2318");
    if (modifiers & shiftKey)
        parts << QStringLiteral("\u21E7");
    if (modifiers & optionKey)
        parts << QStringLiteral("\u2325");
    if (modifiers & controlKey)
        parts << QStringLiteral("\u2303");
    if (const auto name = keyCodeToString(keyCode))
        parts << *name;
    return parts.join(u' ');
}

std::optional<QString> KeyCombo::keyCodeToString(std::uint32_t keyCode)
{
    for (const auto &[code, name] : keyNames) {
        if (code == keyCode)
            return QString::fromUtf16(name);
    }
    return std::nullopt;
}

std::optional<QChar> KeyCombo::characterOfXKeycode(std::uint32_t xKeycode)
{
    const auto position = KeyPositions::keyCode(int(xKeycode) - KeyPositions::xKeycodeOffset);
    const auto name = position ? keyCodeToString(std::uint32_t(*position)) : std::nullopt;
    if (!name || name->size() != 1 || !name->at(0).isLetterOrNumber())
        return std::nullopt;
    return name->at(0);
}

QByteArray KeyCombo::toJson() const
{
    // QJsonObject orders members by name, which is the stored order: keyCode, then modifiers.
    const QJsonObject object{
        {QStringLiteral("keyCode"), qint64(keyCode)},
        {QStringLiteral("modifiers"), qint64(modifiers)},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<KeyCombo> KeyCombo::fromJson(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    const auto keyCode = unsigned32(document.object().value(QLatin1String("keyCode")));
    const auto modifiers = unsigned32(document.object().value(QLatin1String("modifiers")));
    if (!keyCode || !modifiers)
        return std::nullopt;
    return KeyCombo{*keyCode, *modifiers};
}

KeyCombo KeyCombo::fromStored(const QByteArray &json)
{
    const auto refuse = [](const QString &stored, const QString &why) {
        printLine(QStringLiteral("[HotkeyService] Refused stored hotkey %1 (%2); using %3")
                      .arg(stored, why, defaultCombo().displayString()));
        return defaultCombo();
    };
    if (json.isEmpty())
        return defaultCombo();
    const auto stored = fromJson(json);
    if (!stored) {
        // Written by hand or by another program: shown on one short line, control characters masked.
        constexpr qsizetype shownLength = 80;
        QString shown = QString::fromUtf8(json);
        for (QChar &c : shown) {
            if (c.category() == QChar::Other_Control)
                c = QChar::ReplacementCharacter;
        }
        if (shown.size() > shownLength)
            shown = shown.left(shownLength - 1) + QChar(0x2026);
        return refuse(shown, QStringLiteral("it is not a key combination"));
    }
    if (!stored->isAcceptableGlobalCombination())
        return refuse(QString::fromUtf8(stored->toJson()),
            QStringLiteral("a global hotkey needs Super, Alt or Control and a known key"));
    return *stored;
}

bool KeyCombo::isAcceptableGlobalCombination() const
{
    const bool withNonTypingModifier = (modifiers & (cmdKey | optionKey | controlKey)) != 0;
    return withNonTypingModifier && keyCode <= 0x7F && KeyPositions::evdevCode(static_cast<int>(keyCode));
}

QString KeyCombo::keysText() const
{
    const auto key = keysymName(keyCode);
    if (!key)
        return {};
    QStringList parts;
    for (const auto &[bit, name] : modifierNames) {
        if (modifiers & bit)
            parts << QString::fromUtf16(name);
    }
    parts << *key;
    return parts.join(u'+');
}

std::optional<KeyCombo> KeyCombo::fromKeysText(const QString &text)
{
    QStringList parts = text.trimmed().split(u'+');
    const QString key = parts.takeLast().trimmed();
    KeyCombo combo;
    for (const QString &part : parts) {
        const QString name = part.trimmed().toLower();
        const auto modifier = std::find_if(std::begin(modifierNames), std::end(modifierNames),
            [&name](const auto &entry) { return name == QStringView(entry.second); });
        if (modifier != std::end(modifierNames))
            combo.modifiers |= modifier->first;
        else if (name == u"control")
            combo.modifiers |= controlKey;
        else
            return std::nullopt;
    }
    for (std::uint32_t code = 0; code < 128; ++code) {
        if (const auto name = keysymName(code); name && name->compare(key, Qt::CaseInsensitive) == 0) {
            combo.keyCode = code;
            return combo;
        }
    }
    return std::nullopt;
}
