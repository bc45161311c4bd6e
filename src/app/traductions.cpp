/*
 * Tries Qt's French catalogue once at start-up; the one-argument form delegates to the other and
 * prints its reason on failure, so a missing catalogue never stops the program.
 */
#include "app/traductions.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <iostream>

namespace vorlan {

bool installer_traductions(QCoreApplication& application, QString* raison)
{
    // The program speaks French to everyone, so Qt's texts follow French
    // rather than the system locale.
    const QString dossier = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Parented to the application because installTranslator takes no ownership and the translator
    // must outlive this call.
    auto* traducteur = new QTranslator(&application);
    if (!traducteur->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"),
                          QStringLiteral("_"), dossier)) {
        // Freed at once, or the unused translator would stay with its parent until exit.
        delete traducteur;
        if (raison)
            *raison = QStringLiteral("Traductions françaises de Qt introuvables dans « %1 » "
                                     "(paquet qt6-translations-l10n) : les boutons standard restent en anglais.")
                          .arg(dossier);
        return false;
    }
    QCoreApplication::installTranslator(traducteur);
    return true;
}

void installer_traductions(QCoreApplication& application)
{
    QString raison;
    if (!installer_traductions(application, &raison))
        std::cerr << "vorlan : " << raison.toStdString() << std::endl;
}

} // namespace vorlan
