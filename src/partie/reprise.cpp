/*
 * Works out what a reopened game can take up, words the question and the caption about it, and
 * lays those positions on the game. The take-up has two layers in a fixed order: the vehicles of
 * the save file, when it is newer than the start file, then the journal's moves replayed over
 * them. The last function guards the other direction, refusing to write the save file when it may
 * hold poses newer than those the run began with. File times and journal stamps are compared as
 * QDateTime, to the second for the journal.
 */
#include "partie/reprise.h"

#include "files/pieces.h"
#include "journal/lire_journal.h"
#include "journal/recuperation.h"

#include <QFileInfo>
#include <QLocale>

namespace vorlan {

namespace {

const QString nom_sauvegarde = QStringLiteral("cars_cur.txt");
const QString nom_depart = QStringLiteral("cars.txt");

// The stamp passes through its text, so this format must stay the one texte_horodatage writes: a
// mismatch gives an invalid date, not an error.
QDateTime en_date(horodatage h)
{
    return QDateTime::fromString(texte_horodatage(h), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// "22 décembre à 21 h 14", as the referee says it.
QString dit(const QDateTime& t)
{
    // The French locale is named outright, so the month reads the same whatever the system's
    // language. The minute is padded to two digits: 21:04 gives "21 h 04".
    return QLocale(QLocale::French, QLocale::France).toString(t.date(), QStringLiteral("d MMMM"))
        + QStringLiteral(" à %1 h %2").arg(t.time().hour()).arg(t.time().minute(), 2, 10, QLatin1Char('0'));
}

// Only 1 is singular, so 0 takes the plural. Callers inside offre_reprise must write
// vorlan::mouvements, since the field of that name hides this function there.
QString mouvements(int n)
{
    return n == 1 ? QStringLiteral("1 mouvement") : QStringLiteral("%1 mouvements").arg(n);
}

} // namespace

// Meant for an offer that is not vide(): the last branch takes for granted at least one move and a
// real time in `dernier`.
QString offre_reprise::question() const
{
    QString entre;
    if (sauvegarde.isValid() && mouvements > 0)
        entre = QStringLiteral("sauvegarde du %1, puis %2 du journal").arg(dit(sauvegarde), vorlan::mouvements(mouvements));
    else if (sauvegarde.isValid())
        entre = QStringLiteral("sauvegarde du %1").arg(dit(sauvegarde));
    else
        entre = QStringLiteral("%1 du journal, le dernier le %2")
                    .arg(vorlan::mouvements(mouvements), dit(en_date(dernier)));
    QString q = QStringLiteral("Reprendre la partie où elle s'est arrêtée ? (%1)").arg(entre);
    // Lost lines add a second line to the question, so the referee learns of them before
    // answering; with 0 nothing is added.
    if (perdues == 1)
        q += QStringLiteral("\n1 ligne endommagée du journal ne peut pas être reprise : ce qu'elle notait est perdu.");
    else if (perdues > 1)
        q += QStringLiteral("\n%1 lignes du journal, endommagées ou qui suivent un dommage, ne peuvent pas être "
                            "reprises : ce qu'elles notaient est perdu.")
                 .arg(perdues);
    return q;
}

QString offre_reprise::legende(int vehicules) const
{
    QStringList quoi;
    if (sauvegarde.isValid())
        quoi << QStringLiteral("sauvegarde du %1").arg(sauvegarde.toString(QStringLiteral("dd/MM HH:mm")));
    // "du journal" is said only when no save comes first: "Partie reprise : 6 véhicules, 8
    // mouvements du journal".
    if (mouvements > 0)
        quoi << (sauvegarde.isValid() ? vorlan::mouvements(mouvements)
                                      : vorlan::mouvements(mouvements) + QStringLiteral(" du journal"));
    const QString combien = vehicules == 1 ? QStringLiteral("1 véhicule") : QStringLiteral("%1 véhicules").arg(vehicules);
    return QStringLiteral("Partie reprise : %1, %2").arg(combien, quoi.join(QStringLiteral(" et ")));
}

// Both files must exist, and the save must be strictly newer: with equal times it is not offered.
QDateTime sauvegarde_recente(const jeu& j)
{
    const QFileInfo sauvee(j.chemin(nom_sauvegarde));
    const QFileInfo depart(j.chemin(nom_depart));
    if (!sauvee.isFile() || !depart.isFile() || sauvee.lastModified() <= depart.lastModified())
        return {};
    return sauvee.lastModified();
}

resultat lire_sauvegarde(jeu& j, lecture_pieces* lecture)
{
    // Read into a new list, so that a failed reading keeps the vehicles.
    voitures lues;
    const resultat r = lire_fichier_voitures(j.chemin(nom_sauvegarde), lues, lecture);
    if (!r)
        return resultat::echec(r.message + QStringLiteral(" Les positions de départ sont gardées."));
    // Reached only after a full success. The selection returns to 1 because the old number
    // belonged to the list just replaced; the scenery is left alone.
    j.voitures = std::move(lues);
    j.voiture_courante = 1;
    return resultat::succes();
}

resultat reprendre_sans_journal(jeu& j, const journal_lu& lu, bool sauvegarde)
{
    // The save goes first because the journal is then analysed against the vehicles now in `j`. If
    // it cannot be read, the function stops here and no move is laid on the start positions.
    if (sauvegarde && sauvegarde_recente(j).isValid()) {
        const resultat r = lire_sauvegarde(j);
        if (!r)
            return r;
    }
    if (analyser(lu, j.voitures, j.decors).a_proposer())
        return appliquer(lu, j.voitures, j.decors);
    return resultat::succes();
}

resultat sauvegarde_pas_plus_ancienne(const jeu& j, const journal_lu& lu, bool reprendre)
{
    if (!reprendre)
        return resultat::succes();
    // Nothing taken up: the run started from the file read, the save itself
    // when it is newer than the start file.
    if (!analyser(lu, j.voitures, j.decors).a_proposer())
        return resultat::succes();
    // With no file there is nothing newer to overwrite.
    const QFileInfo fichier(j.chemin(nom_sauvegarde));
    if (!fichier.isFile())
        return resultat::succes();
    auto refus = [&](const QString& pourquoi) {
        return resultat::echec(QStringLiteral("« %1 » n'est pas enregistré : il tient des positions plus récentes que "
                                              "celles d'où ce lancement est parti (%2). Ouvrez la partie dans la "
                                              "fenêtre pour vérifier les positions.")
                                   .arg(nom_sauvegarde, pourquoi));
    };
    // The newest save point of the vehicles the journal knows (a save, a
    // load, a start): its line is written once its file is read or written,
    // so a file changed more than a second later was written by something
    // the journal did not note, and the take-up would go back behind it.
    const int s = derniere_sauvegarde(lu, true);
    const QDateTime ecrit = fichier.lastModified();
    // A negative `s` means that the journal knows no save point, and skips this test. Example:
    // noted at 21:14:05, a file written at 21:14:06 passes and one at 21:14:08 is refused.
    if (s >= 0 && ecrit > en_date(lu.evenements[static_cast<std::size_t>(s)].quand).addSecs(1))
        return refus(QStringLiteral("le fichier a été écrit le %1, après la dernière sauvegarde que le journal connaît")
                         .arg(ecrit.toString(QStringLiteral("dd/MM/yyyy à HH:mm:ss"))));
    // A save newer than the start file is itself read by the take-up, so lines lost before it do
    // not matter; the refusal is for the case where the moves were laid on the start file's poses
    // instead.
    if (poses_inconnues_a(lu, s) && !sauvegarde_recente(j).isValid())
        return refus(QStringLiteral("le journal a perdu des lignes avant sa sauvegarde du %1, et le fichier n'a pas été "
                                    "relu")
                         .arg(date(lu.evenements[static_cast<std::size_t>(s)].quand)));
    return resultat::succes();
}

} // namespace vorlan
