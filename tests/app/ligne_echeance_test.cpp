// The deadline's options on the command line: what each asks for, and the
// lines refused with their reason.
#include "app/ligne_commande.h"

#include <gtest/gtest.h>

using vorlan::analyser_ligne;
using vorlan::options;

TEST(ligne_echeance, les_options_de_l_echeance_et_leurs_refus)
{
    // The date and its time travel as one argument, since the space is inside the string. The
    // parser hands the text on unchanged in `echeance`, and the test asks nothing of it as a date.
    const options e = analyser_ligne({"vorlan", "--echeance", "2027-03-28 12:00"});
    EXPECT_FALSE(e.terminer) << e.sortie.toStdString();
    EXPECT_EQ(e.echeance, QStringLiteral("2027-03-28 12:00"));
    EXPECT_TRUE(vorlan::sans_fenetre(e));

    const options r = analyser_ligne({"vorlan", "--rappels", "--envoyer"});
    EXPECT_FALSE(r.terminer) << r.sortie.toStdString();
    EXPECT_TRUE(r.rappels && r.envoyer && !r.courrier);
    EXPECT_TRUE(vorlan::sans_fenetre(r));

    const options c = analyser_ligne({"vorlan", "--relever", "--confirmer-retard"});
    EXPECT_FALSE(c.terminer) << c.sortie.toStdString();
    EXPECT_TRUE(c.relever && c.confirmer_retard);

    struct refus {
        QStringList ligne;
        // Only a fragment of the message: it is searched with `contains`, so the words around it
        // may change without breaking the table.
        const char* raison;
    };
    // A missing value and an empty one are refused with different words. `--confirmer-retard` and
    // `--envoyer` are refused alone, though accepted above beside `--relever` and `--rappels`:
    // each needs the option it modifies.
    const std::vector<refus> table = {
        {{"vorlan", "--echeance"}, "l'option --echeance attend une valeur"},
        {{"vorlan", "--echeance", ""}, "--echeance attend une date"},
        {{"vorlan", "--confirmer-retard"}, "--confirmer-retard applique"},
        {{"vorlan", "--rappels", "--courrier"}, "--echeance et --rappels se font seuls"},
        {{"vorlan", "--rappels", "--relever"}, "--echeance et --rappels se font seuls"},
        {{"vorlan", "--echeance", "2027-03-28 12:00", "--rappels"}, "--echeance et --rappels se font seuls"},
        {{"vorlan", "--envoyer"}, "--envoyer envoie le courrier du tour"},
    };
    for (const refus& x : table) {
        SCOPED_TRACE(x.ligne.join(' ').toStdString());
        const options o = analyser_ligne(x.ligne);
        // A refusal shows in three places together: `terminer` stops the run, `code` gives the
        // exit status and `sortie` carries the reason.
        EXPECT_TRUE(o.terminer);
        EXPECT_EQ(o.code, vorlan::code_erreur_ligne);
        EXPECT_TRUE(o.sortie.contains(QString::fromUtf8(x.raison))) << o.sortie.toStdString();
    }
}
