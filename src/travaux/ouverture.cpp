/*
 * Opens the game of a folder for a job run without a window: loads the pieces, stops on a reading
 * cut short unless the options accept it, then installs the game with its questions answered in
 * advance. It also words the refusal given to a job when the game's journal is held elsewhere.
 */
#include "travaux/ouverture.h"

#include "game/chargement.h"
#include "journal/journal_ecrivain.h"
#include "partie/partie.h"

#include <QDir>

namespace vorlan {

bilan ouvrir_en_lot(partie& p, const ouverture_lot& o)
{
    bilan b;
    jeu lu;
    rapport_chargement rapport;
    if (const resultat r = charger_jeu(o.dossier, o.fichier_voitures, o.fichier_decors, lu, &rapport); !r)
        return b.echouer(r.message);
    if (rapport.arretee() && !o.partiel)
        return b.echouer(messages_chargement(rapport).join(QLatin1Char('\n'))
                         + QStringLiteral("\nRien n'a été écrit ; avec --partiel, les fichiers des pièces "
                                          "lues sont écrits."));
    const bool reprendre = !o.depart;
    p.demander = [reprendre](const QString&, const QString&) { return reprendre; };
    p.ecrire_journal(o.ecrire_journal);
    // The slot holds b by reference, so it is connected for the installation alone: left in place,
    // a later warning of p would write into a bilan that is gone.
    const QMetaObject::Connection c =
        QObject::connect(&p, &partie::avertissement, [&b](const QString& m) { b.avertissements << m; });
    p.installer(std::move(lu), rapport, !o.voitures_nommees);
    QObject::disconnect(c);
    // --partiel: the pieces read may be saved over the lines not read.
    if (o.partiel)
        p.accepter_lecture_partielle();
    return b;
}

QString partie_tenue(const QString& dossier, const QString& quoi)
{
    if (!journal_tenu_ailleurs(dossier))
        return {};
    return QStringLiteral("Une fenêtre de Vorlan est ouverte sur la partie « %1 » : %2 Faites-le dans cette fenêtre, "
                          "ou fermez-la d'abord.")
        .arg(QDir::toNativeSeparators(dossier.isEmpty() ? QDir::currentPath() : dossier), quoi);
}

} // namespace vorlan
