#include "journal/demarrage.h"

namespace vorlan {

demarrage_journal demarrer_journal(journal_ecrivain& ecrivain, const QString& dossier, QChar separateur,
                                   const QString& fichier_voitures, const QString& fichier_decors, voitures& v,
                                   decors& d, const std::function<bool(const QString&)>& demander,
                                   const std::function<QString(const recuperation&)>& formuler)
{
    demarrage_journal r;
    r.lu = lire_journal(fichier_journal(dossier));
    if (!r.lu.erreur.isEmpty())
        r.messages << r.lu.erreur;
    for (const dommage& x : r.lu.dommages)
        r.messages << x.message();
    r.analyse = analyser(r.lu, v, d);
    if (r.analyse.deplacements > 0 && !r.analyse.concorde)
        r.messages << r.analyse.raison;
    if (r.analyse.a_proposer() && demander && demander(formuler ? formuler(r.analyse) : r.analyse.question())) {
        const resultat a = appliquer(r.lu, v, d);
        r.repris = a.ok;
        if (!a.ok)
            r.messages << a.message;
    }
    resultat e = ecrivain.ouvrir(dossier, separateur, &r.lu);
    if (e.ok)
        e = ecrivain.debut(fichier_voitures, fichier_decors, v, d);
    if (e.ok && r.repris)
        e = ecrivain.reprise(r.analyse.deplacements, r.analyse.dernier);
    if (!e.message.isEmpty())
        r.messages << e.message;
    return r;
}

} // namespace vorlan
