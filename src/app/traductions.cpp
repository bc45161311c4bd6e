/*
 * Loads Qt's French catalogue into the application and returns any failure as a resultat, which
 * the second function prints instead of returning.
 */
#include "app/traductions.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <iostream>

namespace vorlan {

resultat installer_traductions(QCoreApplication& application)
{
    // The program speaks French to everyone, so Qt's texts follow French
    // rather than the system locale.
    const QString dossier = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Parented to the application because installTranslator() takes no ownership and the
    // translator must outlive this call.
    auto* traducteur = new QTranslator(&application);
    // The name is built from prefix, separator and locale: qtbase_fr_FR.qm is tried before the
    // shorter qtbase_fr.qm.
    if (!traducteur->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"),
                          QStringLiteral("_"), dossier)) {
        delete traducteur;
        return resultat::echec(QStringLiteral("Traductions françaises de Qt introuvables dans « %1 » "
                                              "(paquet qt6-translations-l10n) : les boutons standard restent en anglais.")
                                   .arg(dossier));
    }
    QCoreApplication::installTranslator(traducteur);
    return resultat::succes();
}

void installer_traductions_ou_avertir(QCoreApplication& application)
{
    const resultat r = installer_traductions(application);
    // The failure ends here: the caller gets nothing to test.
    if (!r)
        std::cerr << "vorlan : " << r.message.toStdString() << std::endl;
}

} // namespace vorlan
