#pragma once

#include <QString>
#include <optional>

// A number typed in the workstation's own format (the default QLocale): its
// decimal separator only, no group separators, surrounding blanks ignored.
// Empty or malformed text gives no value.
std::optional<double> StrictLocalNumber(const QString& text);
