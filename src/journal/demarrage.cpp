#include "journal/demarrage.h"

#include <algorithm>

namespace vorlan {

demarrage_journal demarrer_journal(journal_ecrivain& ecrivain, const QString& dossier, QChar separateur,
                                   const QString& fichier_voitures, const QString& fichier_decors, voitures& v,
                                   decors& d, const std::function<bool(const QString&)>& demander,
                                   const std::function<QString(const recuperation&)>& formuler, bool ecrire)
{
    demarrage_journal r;
    r.lu = lire_journal(fichier_journal(dossier));
    if (!r.lu.erreur.isEmpty())
        r.messages << r.lu.erreur;
    // Damage is told once: the start line written below says up to which
    // line it was seen, and later runs pass over what it covers.
    QStringList dommages;
    int vu = 0;
    for (const dommage& x : r.lu.dommages) {
        if (!x.deja_dit)
            dommages << x.message();
        vu = x.ligne;
    }
    // Lines used only in part are told the same way, once.
    for (const avis_journal& x : r.lu.avis) {
        if (!x.deja_dit)
            dommages << x.message();
        vu = std::max(vu, x.ligne);
    }
    r.analyse = analyser(r.lu, v, d);
    if (r.analyse.deplacements > 0 && !r.analyse.concorde)
        r.messages << r.analyse.raison;
    if (r.analyse.a_proposer() && demander) {
        // The damage comes first, in the same box as the question it counts in.
        QString question = formuler ? formuler(r.analyse) : r.analyse.question();
        if (!dommages.isEmpty())
            question = dommages.join(QLatin1Char('\n')) + QLatin1String("\n\n") + question;
        dommages.clear();
        if (demander(question)) {
            const resultat a = appliquer(r.lu, v, d);
            r.repris = a.ok;
            if (!a.ok)
                r.messages << a.message;
        }
    }
    r.messages = dommages + r.messages;
    if (!ecrire)
        return r;
    resultat e = ecrivain.ouvrir(dossier, separateur, &r.lu);
    if (e.ok)
        e = ecrivain.debut(fichier_voitures, fichier_decors, v, d, vu);
    if (e.ok && r.repris)
        e = ecrivain.reprise(r.analyse.deplacements, r.analyse.dernier);
    if (!e.message.isEmpty())
        r.messages << e.message;
    return r;
}

} // namespace vorlan
