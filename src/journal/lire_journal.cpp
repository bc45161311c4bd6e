#include "journal/lire_journal.h"

#include "files/fichier_texte.h"
#include "journal/ligne_journal.h"
#include "journal/table_evenements.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

namespace vorlan {

QString fichier_journal(const QString& dossier)
{
    return QDir(dossier.isEmpty() ? QStringLiteral(".") : dossier).filePath(QStringLiteral("journal.txt"));
}

QString dommage::message() const
{
    QString m = QStringLiteral("Journal endommagé à la ligne %1 : %2.").arg(ligne).arg(raison);
    if (reprise > 0 && lignes_ignorees == 0)
        return m + QStringLiteral(" Elle seule est perdue : la lecture reprend à la ligne suivante.");
    if (reprise > 0)
        return m + (lignes_ignorees == 1 ? QStringLiteral(" La ligne qui la suit n'est pas prise en compte")
                                         : QStringLiteral(" Les %1 lignes qui la suivent ne sont pas prises en compte")
                                               .arg(lignes_ignorees))
               + QStringLiteral(" ; la lecture reprend à la ligne %1.").arg(reprise);
    if (lignes_ignorees == 1)
        m += QStringLiteral(" La ligne qui la suit n'est pas prise en compte.");
    else if (lignes_ignorees > 1)
        m += QStringLiteral(" Les %1 lignes qui la suivent ne sont pas prises en compte.").arg(lignes_ignorees);
    else
        m += QStringLiteral(" Rien n'est pris en compte à partir d'elle.");
    return m;
}

int indice_du_numero(const std::vector<evenement>& evenements, std::int64_t n)
{
    for (int k = static_cast<int>(evenements.size()) - 1; k >= 0; --k)
        if (evenements[static_cast<std::size_t>(k)].numero == n)
            return k;
    return -1;
}

int indice_repris(const std::vector<evenement>& evenements, std::int64_t n)
{
    for (int k = static_cast<int>(evenements.size()) - 1; k >= 0; --k)
        if (evenements[static_cast<std::size_t>(k)].numero <= n)
            return k;
    return -1;
}

QString avis_journal::message() const
{
    return QStringLiteral("Journal, ligne %1 : %2.").arg(ligne).arg(raison);
}

int journal_lu::tour_de(int k) const
{
    for (int i = 0; i < static_cast<int>(tours.size()); ++i)
        if (k >= tours[i].premier && k < tours[i].fin)
            return i;
    return -1;
}

namespace {

// The event after k, contacts aside (they stand between a gesture's steps);
// n when none.
int suivant_hors_contact(const std::vector<evenement>& ev, int k)
{
    const int n = static_cast<int>(ev.size());
    int i = k + 1;
    while (i < n && ev[static_cast<std::size_t>(i)].type == type_evenement::contact)
        ++i;
    return i;
}

// Two steps share a debut_geste only when ajouter joined them, so comparing it with that of the
// next event is enough. The bound is tested first, as k may be the last event.
bool geste_continue_apres(const std::vector<evenement>& ev, int k)
{
    const int i = suivant_hors_contact(ev, k);
    return i < static_cast<int>(ev.size()) && ev[static_cast<std::size_t>(k)].mvt()
           && ev[static_cast<std::size_t>(i)].debut_geste == ev[static_cast<std::size_t>(k)].debut_geste;
}

} // namespace

int journal_lu::fin_geste(int k) const
{
    if (k < 0 || k >= static_cast<int>(evenements.size()))
        return k;
    // With steps at 4 and 6 of one gesture and a contact at 5, fin_geste(4) goes straight to 6.
    // Event 4 is then hidden by montre, while 5 and 6 are shown.
    while (geste_continue_apres(evenements, k))
        k = suivant_hors_contact(evenements, k);
    return k;
}

bool journal_lu::montre(int k) const
{
    return k >= 0 && k < static_cast<int>(evenements.size()) && !geste_continue_apres(evenements, k);
}

std::vector<int> journal_lu::evenements_montres(int tour) const
{
    std::vector<int> r;
    if (tour < 0 || tour >= static_cast<int>(tours.size()))
        return r;
    const tour_journal& t = tours[static_cast<std::size_t>(tour)];
    for (int k = t.premier; k < t.fin; ++k)
        if (montre(k))
            r.push_back(k);
    return r;
}

namespace {


using vue = std::string_view;
using champs = champs_lus;

// Each byte becomes one character, so an unknown word can be quoted whatever bytes it holds.
QString q(vue v)
{
    return QString::fromLatin1(v.data(), static_cast<qsizetype>(v.size()));
}

// The gesture rule: a mouse step goes on the gesture of the event before it
// (contacts aside) when that was a step of the same word on the same piece, and this one
// pushed nothing onto the history (a vehicle's first step pushes the pose it
// had) and does not carry the mark of a first step.
bool suite_de_geste(const evenement& avant, const evenement& e)
{
    const bool geste = e.type == type_evenement::glisser || e.type == type_evenement::pivoter;
    if (!geste || avant.type != e.type)
        return false;
    // The type test above comes first because both mvt() results are dereferenced without a null
    // check.
    const mouvement& m = *e.mvt();
    if (!m.empiles.empty() || m.nouveau_geste)
        return false;
    const piece_journal& a = avant.mvt()->piece;
    return a.genre == m.piece.genre && a.index == m.piece.index;
}

// premiere lasts until a first line is accepted or refused, blank lines aside; apres_dommage lasts
// until a DEBUT line is accepted.
enum class etat_lecture { premiere, confiant, apres_dommage };

class lecteur {
public:
    explicit lecteur(journal_lu& j) : lu_(j) {}
    void ligne(int L, vue brut, bool sans_fin);
    void terminer();

private:
    refus traiter(int L, const champs& c, bool depart_libre);
    refus pion(const champs& c);
    void ajouter(evenement e, bool nouveau_tour);
    void clore_groupe();
    void signaler(int L, const QString& raison, bool etat_touche);
    bool resynchroniser(int L, const champs& c, std::int64_t numero);
    void ignorer();

    journal_lu& lu_;
    etat_lecture etat_ = etat_lecture::premiere;
    int tour_ = 1;
    std::int64_t numero_ = 0;
    std::vector<std::string> noms_[2]; // vehicles, scenery of the state in force
    std::vector<position> poses_[2];   // and their poses
    // A start or a load waiting for its PION lines.
    std::optional<evenement> groupe_;
    std::size_t attendus_v_ = 0, attendus_d_ = 0;
    bool groupe_nouveau_tour_ = false;
    int dommage_ouvert_ = -1;
    // The pieces in force are not known since the damage (it hit a start,
    // a load or their piece lines): trust comes back with a start or a load.
    bool etat_perdu_ = false;
    // Damage since the last start: a turn marker may have been lost, so
    // turns may move on by more than one.
    bool dommage_seance_ = false;
    // Since the damage: the highest number a line of sound CRC carried
    // (the last trusted one at first), and the lines of unsound CRC after
    // it, each of which may have held one number.
    std::int64_t base_ = 0;
    int non_sains_ = 0;
    champs_journal champs_; // the fields of the line read, storage kept
};

void lecteur::signaler(int L, const QString& raison, bool etat_touche)
{
    lu_.dommages.push_back({L, raison, 0});
    dommage_ouvert_ = static_cast<int>(lu_.dommages.size()) - 1;
    base_ = numero_;
    non_sains_ = 1;
    etat_perdu_ = etat_perdu_ || etat_touche || groupe_.has_value() || etat_ == etat_lecture::premiere;
    etat_ = etat_lecture::apres_dommage;
    dommage_seance_ = true;
    groupe_.reset();
}

void lecteur::ignorer()
{
    if (dommage_ouvert_ >= 0)
        ++lu_.dommages[static_cast<std::size_t>(dommage_ouvert_)].lignes_ignorees;
}

// After damage, a line of sound CRC: trust comes back with a start (it
// depends on nothing before it), with a load once the pieces are lost
// (it lists them all), and otherwise with the next line that reads in
// the state in force, its number past the last trusted one (each line
// passed over held one). A save line is kept even while the pieces are
// lost: its file was written whatever the lines before it said.
bool lecteur::resynchroniser(int L, const champs& c, std::int64_t numero)
{
    const vue mot = c[0];
    auto repris = [this, L] {
        lu_.dommages[static_cast<std::size_t>(dommage_ouvert_)].reprise = L;
        dommage_ouvert_ = -1;
        etat_ = etat_lecture::confiant;
        return true;
    };
    if (mot == mot_de(type_evenement::debut)) {
        if (traiter(L, c, true))
            return false;
        etat_perdu_ = false;
        return repris();
    }
    // The number must be one this place of the file may hold: above the
    // last event kept too, so that a sound line repeated from earlier in
    // the file (a block copied twice) never takes the numbers back.
    const bool a_sa_place = numero > base_ && numero <= base_ + 1 + non_sains_
                            && (lu_.evenements.empty() || numero > lu_.evenements.back().numero);
    // A save line read while the pieces are lost keeps the numbers going
    // up: above every number seen since the damage.
    const bool plus_haut =
        numero > base_ && (lu_.evenements.empty() || numero > lu_.evenements.back().numero);
    if (numero > base_) {
        base_ = numero;
        non_sains_ = 0;
    }
    const std::int64_t garde = numero_;
    if (!a_sa_place && !(etat_perdu_ && plus_haut && mot == mot_de(type_evenement::sauvegarde)))
        return false;
    if (etat_perdu_) {
        if (mot == mot_de(type_evenement::chargement) && !lu_.evenements.empty()) {
            numero_ = numero - 1;
            if (!traiter(L, c, false)) {
                etat_perdu_ = false;
                return repris();
            }
            numero_ = garde;
        } else if (mot == mot_de(type_evenement::sauvegarde) && plus_haut && !lu_.evenements.empty()) {
            evenement e;
            e.type = type_evenement::sauvegarde;
            e.ligne = L;
            e.numero = numero;
            contexte_lecture x;
            x.noms[0] = &noms_[0];
            x.noms[1] = &noms_[1];
            x.tour = tour_;
            x.evenements = &lu_.evenements;
            if (lire_horodatage(c[2], e.quand) && !genre_de(type_evenement::sauvegarde).lire(c, x, e)) {
                ajouter(std::move(e), false);
                return true;
            }
        }
        return false;
    }
    numero_ = numero - 1;
    if (!traiter(L, c, false))
        return repris();
    numero_ = garde;
    // Piece lines of no state: the line that announced them was lost.
    if (mot == mot_pion)
        etat_perdu_ = true;
    return false;
}

// Expects events in file order, because the gesture link and the departure pose both come from
// what was added before.
void lecteur::ajouter(evenement e, bool nouveau_tour)
{
    const int k = static_cast<int>(lu_.evenements.size());
    e.debut_geste = k;
    if (mouvement* m = std::get_if<mouvement>(&e.donnees)) {
        const bool voiture = m->piece.genre == genre_piece::voiture;
        auto& poses = poses_[voiture ? 0 : 1];
        // Piece indexes start at 1. An index of 0 wraps to a huge value here and fails the bound
        // test below, which leaves depart and the poses untouched.
        const auto i = static_cast<std::size_t>(m->piece.index - 1);
        if (i < poses.size()) {
            m->depart = poses[i];
            poses[i] = m->piece.pose;
        }
        // Contacts found during a gesture stand between its steps.
        int a = k - 1;
        while (a >= 0 && lu_.evenements[static_cast<std::size_t>(a)].type == type_evenement::contact)
            --a;
        if (a >= 0 && suite_de_geste(lu_.evenements[static_cast<std::size_t>(a)], e))
            e.debut_geste = lu_.evenements[static_cast<std::size_t>(a)].debut_geste;
    }
    // The first event opens a turn even without the new-turn mark, so back() below is valid. Turns
    // touch each other: if one ends with fin = 5, the next has premier = 5.
    if (lu_.tours.empty() || nouveau_tour)
        lu_.tours.push_back({tour_, k, k});
    lu_.tours.back().fin = k + 1;
    lu_.evenements.push_back(std::move(e));
}

void lecteur::clore_groupe()
{
    const etat_journal& g = std::get<etat_journal>(groupe_->donnees);
    for (int i = 0; i < 2; ++i) {
        const auto& pieces = i == 0 ? g.voitures : g.decors;
        noms_[i].clear();
        poses_[i].clear();
        for (const piece_journal& p : pieces) {
            noms_[i].push_back(p.nom);
            poses_[i].push_back(p.pose);
        }
    }
    if (groupe_->type == type_evenement::reprise) {
        // Whatever came after the event taken up is set aside; when damage
        // took that event, whatever came after its number.
        const int k = indice_repris(lu_.evenements, g.depuis);
        for (std::size_t i = static_cast<std::size_t>(k + 1); i < lu_.evenements.size(); ++i)
            lu_.evenements[i].ecarte = true;
        // A turn marker set aside with them: its turn is gone, its events
        // (all set aside) end the turn taken up.
        while (g.tour > 0 && lu_.tours.size() > 1 && lu_.tours.back().numero > tour_) {
            const int fin = lu_.tours.back().fin;
            lu_.tours.pop_back();
            lu_.tours.back().fin = fin;
        }
    }
    for (dommage& d : lu_.dommages)
        if (d.ligne <= g.dommages_vus)
            d.deja_dit = true;
    for (avis_journal& a : lu_.avis)
        if (a.ligne <= g.dommages_vus)
            a.deja_dit = true;
    ajouter(std::move(*groupe_), groupe_nouveau_tour_);
    groupe_.reset();
}

void lecteur::ligne(int L, vue brut, bool sans_fin)
{
    // A line of nothing but spaces and tabs is a blank line.
    if (brut.find_first_not_of(" \t") == vue::npos) {
        if (etat_ == etat_lecture::apres_dommage)
            ignorer();
        return;
    }
    couper_ligne(brut, champs_);
    const champs_journal& c = champs_;
    const bool saine = c.erreur.isEmpty() && c.champs.size() >= 3;
    std::int64_t numero = 0;
    if (saine && lire_entier(c.champs[1], numero))
        lu_.numero_max = std::max(lu_.numero_max, numero);
    if (etat_ == etat_lecture::apres_dommage) {
        if (!saine || numero < 1)
            ++non_sains_;
        if (!(saine && numero > 0 && resynchroniser(L, c.champs, numero)))
            ignorer();
        return;
    }
    refus r;
    if (!c.erreur.isEmpty())
        r = c.erreur;
    else if (c.champs.size() < 3)
        r = QStringLiteral("elle n'a pas de numéro ni de date");
    else
        r = traiter(L, c.champs, etat_ == etat_lecture::premiere);
    if (!r) {
        etat_ = etat_lecture::confiant;
        return;
    }
    if (sans_fin && !c.hors_texte)
        r = QStringLiteral("elle est coupée, le journal s'arrête au milieu d'elle");
    // A start or a load that cannot be read takes the pieces with it (as a
    // damaged piece line of theirs does: signaler sees the state open).
    const bool etat = !c.champs.empty()
                      && (c.champs[0] == mot_de(type_evenement::debut)
                          || c.champs[0] == mot_de(type_evenement::chargement));
    signaler(L, *r, etat);
    if (saine && numero > base_) {
        base_ = numero;
        non_sains_ = 0;
    }
}

void lecteur::terminer()
{
    if (groupe_ && etat_ != etat_lecture::apres_dommage) {
        const etat_journal& g = std::get<etat_journal>(groupe_->donnees);
        const int lus = static_cast<int>(g.voitures.size() + g.decors.size());
        signaler(groupe_->ligne, QStringLiteral("l'état des pions qu'elle annonce s'arrête avant sa fin"), true);
        lu_.dommages.back().lignes_ignorees = lus;
    }
    lu_.tour = tour_;
    lu_.dernier_numero = numero_;
}

refus lecteur::pion(const champs& c)
{
    if (!groupe_)
        return QStringLiteral("cette ligne PION n'appartient à aucun état des pions");
    if (auto r = fixes(c, 9))
        return r;
    etat_journal& g = std::get<etat_journal>(groupe_->donnees);
    // Vehicles first, then scenery, each in file order.
    const bool voiture = g.voitures.size() < attendus_v_;
    piece_journal p;
    if (!lire_genre(c[3], p.genre))
        return QStringLiteral("son champ 4 n'est ni « voiture » ni « decor »");
    const genre_piece voulu = voiture ? genre_piece::voiture : genre_piece::decor;
    auto& liste = voiture ? g.voitures : g.decors;
    if (p.genre != voulu || !entier_borne(c[4], 1, journal_pieces_max, p.index)
        || p.index != static_cast<int>(liste.size()) + 1)
        return QStringLiteral("le %1 %2 était attendu ici")
            .arg(QString::fromUtf8(nom_genre(voulu)))
            .arg(liste.size() + 1);
    if (!lire_texte(c[5], p.nom))
        return champ_faux(5, "un texte");
    if (!lire_pose(c, 6, p.pose))
        return QStringLiteral("sa position n'est pas faite de trois nombres");
    liste.push_back(std::move(p));
    return std::nullopt;
}

refus lecteur::traiter(int L, const champs& c, bool depart_libre)
{
    const vue mot = c[0];
    std::int64_t n = 0;
    horodatage quand = 0;
    if (!lire_entier(c[1], n) || n < 1)
        return QStringLiteral("son numéro est illisible");
    if (!lire_horodatage(c[2], quand))
        return QStringLiteral("sa date est illisible");
    if (groupe_ && mot != mot_pion)
        return QStringLiteral("une ligne PION était attendue : l'état des pions de la ligne %1 est incomplet")
            .arg(groupe_->ligne);
    if (etat_ == etat_lecture::premiere && mot != mot_de(type_evenement::debut))
        return QStringLiteral("le journal ne commence pas par une ligne DEBUT");
    // A first start line, or one after damage, sets the numbering.
    const bool depart = depart_libre && mot == mot_de(type_evenement::debut);
    if (!depart && n != numero_ + 1)
        return QStringLiteral("elle porte le numéro %1 au lieu de %2 (ligne perdue ou déplacée ?)")
            .arg(n)
            .arg(numero_ + 1);

    if (mot == mot_pion) {
        if (auto r = pion(c))
            return r;
        numero_ = n;
        const etat_journal& g = std::get<etat_journal>(groupe_->donnees);
        if (g.voitures.size() == attendus_v_ && g.decors.size() == attendus_d_)
            clore_groupe();
        return std::nullopt;
    }

    const genre_evenement* genre = genre_du_mot(mot);
    if (!genre)
        return QStringLiteral("le mot « %1 » n'est pas un événement du journal").arg(q(mot.substr(0, 40)));
    evenement e;
    e.type = genre->type;
    e.ligne = L;
    e.numero = n;
    e.quand = quand;
    contexte_lecture x;
    x.noms[0] = &noms_[0];
    x.noms[1] = &noms_[1];
    x.tour = tour_;
    x.depart = depart;
    x.evenements = &lu_.evenements;
    x.dommage = dommage_seance_ && !depart;
    x.ligne_dommage = lu_.dommages.empty() ? 0 : lu_.dommages.back().ligne;
    if (auto r = genre->lire(c, x, e))
        return r;
    if (!x.avis.isEmpty())
        lu_.avis.push_back({L, x.avis});
    if (depart)
        dommage_seance_ = false;
    tour_ = x.tour;
    numero_ = n;
    if (e.etat()) {
        // A start or a load: its PION lines follow.
        groupe_ = std::move(e);
        attendus_v_ = x.attendus[0];
        attendus_d_ = x.attendus[1];
        groupe_nouveau_tour_ = x.nouveau_tour || lu_.tours.empty();
        if (attendus_v_ == 0 && attendus_d_ == 0)
            clore_groupe();
        return std::nullopt;
    }
    ajouter(std::move(e), x.nouveau_tour);
    return std::nullopt;
}

} // namespace

journal_lu lire_journal_octets(const QByteArray& octets)
{
    journal_lu lu;
    lu.existe = true;
    lu.fin_coupee = !octets.isEmpty() && octets.back() != '\n';
    // A line yields at most one event, so line ends plus one, for a last line without its own, is
    // an upper bound.
    lu.evenements.reserve(static_cast<std::size_t>(octets.count('\n')) + 1);
    lecteur l(lu);
    const char* d = octets.constData();
    const qsizetype n = octets.size();
    qsizetype pos = 0;
    int L = 0;
    while (pos < n) {
        const char* lf = static_cast<const char*>(std::memchr(d + pos, '\n', static_cast<std::size_t>(n - pos)));
        const qsizetype fin = lf ? lf - d : n;
        qsizetype bout = fin;
        // Accepts both LF and CR LF; just one CR is removed, and any other stays in the line.
        if (bout > pos && d[bout - 1] == '\r')
            --bout;
        ++L;
        l.ligne(L, vue(d + pos, static_cast<std::size_t>(bout - pos)), lf == nullptr);
        pos = fin + 1;
    }
    lu.lignes = L;
    l.terminer();
    return lu;
}

journal_lu lire_journal(const QString& fichier)
{
    journal_lu lu;
    const QFileInfo fi(fichier);
    // exists() follows links and is false for a broken one. Such a link is not taken for an absent
    // journal: it goes on to the read.
    if (!fi.exists() && !fi.isSymLink()) {
        lu.fichier = fichier;
        return lu;
    }
    QByteArray octets;
    const resultat r = lire_octets(fichier, octets);
    if (!r) {
        lu.fichier = fichier;
        lu.existe = true;
        lu.erreur = r.message;
        return lu;
    }
    // This assignment replaces the whole result, so the file name has to be set after it.
    lu = lire_journal_octets(octets);
    lu.fichier = fichier;
    return lu;
}

} // namespace vorlan
