#pragma once

#include <QString>

class QCoreApplication;

namespace vorlan {

// Loads Qt's own French texts (standard buttons, file chooser, messages of
// the command-line parser) whatever the user's locale, from Qt's
// translations folder. Returns false, leaving Qt's English texts, when they
// are not installed; `raison` then says so in French.
bool installer_traductions(QCoreApplication& application, QString* raison);

// The same, reporting a missing translation on the error output.
void installer_traductions(QCoreApplication& application);

} // namespace vorlan
