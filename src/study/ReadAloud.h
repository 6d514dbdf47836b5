#pragma once
#include <QString>
#include <array>

namespace study {

// What read-aloud says for a question: the stem, then each given option with its letter.
QString readAloudText(const QString& question, const std::array<QString, 4>& options);

} // namespace study
