#include "travaux/ordres.h"

#include "files/nombre.h"
#include "partie/jeu_ordres.h"
#include "partie/ordres_texte.h"
#include "partie/partie.h"

namespace vorlan {

namespace {

// "contact;2;3;Brutus;décor:Rampe": what a command of the orders touched.
QString ligne_contact(const jeu& j, const contact_ordre& c)
{
    QString touche;
    switch (c.touche.type) {
    case piece_touchee::genre::vehicule:
        touche = QString::fromStdString(j.voitures.Item(c.touche.index).Notes());
        break;
    case piece_touchee::genre::decor:
        touche = QStringLiteral("décor:") + QString::fromStdString(j.decors.Item(c.touche.index).Notes());
        break;
    case piece_touchee::genre::plateau:
        touche = QStringLiteral("plateau");
        break;
    }
    return QStringLiteral("contact;%1;%2;%3;%4")
        .arg(c.phase)
        .arg(c.commande)
        .arg(QString::fromStdString(j.voitures.Item(c.vehicule).Notes()), touche);
}

// The report of the command line, the exact numbers with a point whatever
// the locale, so that scripts read them.
QString rapport_lot(const jeu& j, const std::vector<rapport_phase>& rapports)
{
    QStringList l;
    for (const rapport_phase& r : rapports)
        for (const contact_ordre& c : r.contacts)
            l << ligne_contact(j, c);
    const QChar point = QLatin1Char('.');
    for (const zepion& v : j.voitures)
        l << QStringLiteral("pose;%1;%2;%3;%4")
                 .arg(QString::fromStdString(v.Notes()), texte_nombre(v.Posx(), point), texte_nombre(v.Posy(), point),
                      texte_nombre(v.Angle(), point));
    return l.isEmpty() ? QString() : l.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// The room the journal needs for a run: each command's move and a contact
// line, each phase's lines, with a margin for the longest names.
std::int64_t octets_a_noter(const ordres& o)
{
    std::int64_t commandes = 0;
    for (const phase_ordres& ph : o.phases)
        for (const ligne_ordres& l : ph.lignes)
            commandes += static_cast<std::int64_t>(l.commandes.size()) + 1;
    return 4096 + commandes * 1024;
}

} // namespace

bilan jouer_fichier_ordres(partie& p, const QString& fichier, const std::function<resultat()>& avant_sauvegarde)
{
    bilan b;
    QString texte;
    const resultat lu = lire_fichier_ordres(fichier, texte);
    if (!lu)
        return b.echouer(lu.message);
    // A success may carry a warning (a UTF-8 mark before Windows-1252).
    if (!lu.message.isEmpty())
        b.avertissements << lu.message;
    const ordres lus = lire_ordres(texte, p.le_jeu());
    if (!lus.bon()) {
        for (const faute_ordres& f : lus.fautes)
            b.echecs << texte_faute(fichier, f);
        b.statut = bilan::fin::fautes;
        return b;
    }
    // The journal must be able to take every line of the run before the
    // first move: a run cut half way by a full disk would leave a journal
    // whose take-up is neither before nor after the orders.
    if (p.ecrit_journal()) {
        if (const resultat r = p.journal().reserver(octets_a_noter(lus)); !r)
            return b.echouer(r.message + QStringLiteral(" Aucun ordre n'a été joué."));
    }
    // Every line starts at difficulty 1, whatever the game was left at.
    (void)p.regler_difficulte(1);
    joueur_ordres joueur(p, lus, 1);
    std::vector<rapport_phase> rapports;
    if (const resultat r = joueur.jouer_tout(rapports); !r)
        return b.echouer(r.message);
    if (p.ecrit_journal() && p.journal().lignes_en_attente() > 0)
        return b.echouer(QStringLiteral("Le journal n'a pas pu noter tous les ordres : les véhicules n'ont pas été "
                                        "enregistrés, « cars_cur.txt » est resté tel qu'il était."));
    if (avant_sauvegarde)
        if (const resultat r = avant_sauvegarde(); !r)
            return b.echouer(r.message);
    if (const resultat r = p.sauver_voitures(); !r)
        return b.echouer(r.message);
    b.ecrits << p.le_jeu().chemin(QStringLiteral("cars_cur.txt"));
    b.sortie = rapport_lot(p.le_jeu(), rapports);
    return b;
}

} // namespace vorlan
