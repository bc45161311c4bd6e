#pragma once

#include "files/resultat.h"

class QCoreApplication;

namespace vorlan {

// Loads Qt's own French texts (standard buttons, file chooser, messages of
// the command-line parser) whatever the user's locale, from Qt's
// translations folder. Fails, leaving Qt's English texts, when they are not
// installed, saying so in French.
resultat installer_traductions(QCoreApplication& application);

// The same, reporting a missing translation on the error output.
void installer_traductions_ou_avertir(QCoreApplication& application);

} // namespace vorlan
