#include "settings/Settings.h"

#include <stdexcept>

namespace settings {

int Settings::hotkeyCode(Action action) const {
    const QString& text = m_values.codes[size_t(action)];
    bool ok = false;
    const int code = text.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return code;
}

std::array<int, kHotkeyCount> Settings::hotkeyCodes() const {
    std::array<int, kHotkeyCount> codes{};
    for (int i = 0; i < kHotkeyCount; ++i)
        codes[size_t(i)] = hotkeyCode(Action(i));
    return codes;
}

} // namespace settings
