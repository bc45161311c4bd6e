#include "journal/journal_ecrivain.h"

#include "files/dossier_sur.h"
#include "files/fichier_texte.h"
#include "journal/ligne_journal.h"
#include "journal/lire_journal.h"
#include "journal/table_evenements.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <sys/statvfs.h>

namespace vorlan {

bool journal_tenu_ailleurs(const QString& dossier)
{
    const QByteArray nom = QFile::encodeName(fichier_journal(dossier));
    const int f = ::open(nom.constData(), O_RDONLY | O_CLOEXEC);
    if (f < 0)
        return false;
    // The lock the writer takes; tried and given back at once.
    const bool tenu = ::flock(f, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(f);
    return tenu;
}


// The thread that syncs the file: the interface thread only posts requests;
// the thread runs them one after the other and keeps the first failure.
class journal_ecrivain::synchro {
public:
    synchro(int fd, std::function<int(int)> faire, int dossier)
        : fd_(fd), dossier_(dossier), faire_(std::move(faire)), fil_([this] { boucle(); })
    {
    }
    ~synchro() { arreter(); }

    void demander()
    {
        {
            std::lock_guard<std::mutex> l(m_);
            ++demandes_;
        }
        cv_.notify_all();
    }

    // Asks for a last sync, waits for it and ends the thread.
    void arreter()
    {
        {
            std::lock_guard<std::mutex> l(m_);
            if (arret_)
                return;
            ++demandes_;
            arret_ = true;
        }
        cv_.notify_all();
        if (fil_.joinable())
            fil_.join();
    }

    // The errno of the first failed sync not yet reported, or 0.
    int erreur()
    {
        std::lock_guard<std::mutex> l(m_);
        const int e = erreur_;
        erreur_ = 0;
        return e;
    }

private:
    void boucle()
    {
        std::unique_lock<std::mutex> l(m_);
        for (;;) {
            cv_.wait(l, [this] { return demandes_ > faites_ || (arret_ && demandes_ == faites_); });
            if (demandes_ == faites_ && arret_)
                return;
            const unsigned long long cible = demandes_;
            l.unlock();
            int e = faire_(fd_);
            if (dossier_ >= 0) {
                // A new file is durable only once its folder entry is.
                if (e == 0 && ::fsync(dossier_) != 0)
                    e = errno;
                ::close(dossier_);
                dossier_ = -1;
            }
            l.lock();
            faites_ = cible;
            if (e != 0 && erreur_ == 0)
                erreur_ = e;
        }
    }

    int fd_;
    int dossier_;
    std::function<int(int)> faire_;
    std::mutex m_;
    std::condition_variable cv_;
    unsigned long long demandes_ = 0, faites_ = 0;
    bool arret_ = false;
    int erreur_ = 0;
    std::thread fil_; // last: starts once the rest is ready
};

namespace {

int synchro_systeme(int fd)
{
    return ::fdatasync(fd) == 0 ? 0 : errno;
}

type_evenement type_de(geste g)
{
    switch (g) {
    case geste::glisser:
        return type_evenement::glisser;
    case geste::pivoter:
        return type_evenement::pivoter;
    case geste::annuler:
        return type_evenement::annuler;
    case geste::refaire:
        break;
    }
    return type_evenement::refaire;
}

std::string u8(const QString& s)
{
    return s.toStdString();
}

QString raison(int code)
{
    const QFile sans_erreur; // errno alone tells the reason
    return raison_fichier(code, sans_erreur);
}

position pose_de(const zepion& p)
{
    return position{p.Angle(), p.Posy(), p.Posx()};
}

} // namespace

journal_ecrivain::journal_ecrivain() : horloge_(maintenant), faire_synchro_(synchro_systeme), ecriture_(::write) {}

journal_ecrivain::~journal_ecrivain()
{
    if (ouvert())
        (void)fermer();
}

void journal_ecrivain::set_synchro(std::function<int(int)> s)
{
    faire_synchro_ = std::move(s);
}

void journal_ecrivain::set_ecriture(std::function<ssize_t(int, const char*, std::size_t)> e)
{
    ecriture_ = e ? std::move(e) : std::function<ssize_t(int, const char*, std::size_t)>(::write);
}

bool journal_ecrivain::ouvert() const
{
    return fd_ >= 0;
}

resultat journal_ecrivain::echec(const QString& raison)
{
    resultat r;
    r.ok = false;
    if (!averti_) {
        averti_ = true;
        if (lignes_en_attente_ == 0)
            r.message = QStringLiteral("Le journal « %1 » ne peut pas être écrit : %2. La partie continue, mais "
                                       "le journal ne garde pas ce qui suit.")
                            .arg(QDir::toNativeSeparators(fichier_), raison);
        else
            r.message = QStringLiteral("Le journal « %1 » ne peut pas être écrit : %2. La partie continue : %3 "
                                       "dès que l'écriture le permettra.")
                            .arg(QDir::toNativeSeparators(fichier_), raison, texte_en_attente());
    }
    return r;
}

QString journal_ecrivain::texte_en_attente() const
{
    if (lignes_en_attente_ == 1)
        return QStringLiteral("1 ligne du journal attend d'être écrite et le sera");
    return QStringLiteral("%1 lignes du journal attendent d'être écrites et le seront").arg(lignes_en_attente_);
}

resultat journal_ecrivain::ouvrir(const QString& dossier, QChar separateur, const journal_lu* existant)
{
    if (ouvert())
        (void)fermer();
    averti_ = false;
    seance_ = apres_debut_ = false;
    en_attente_.clear();
    lignes_en_attente_ = 0;
    fichier_ = fichier_journal(dossier);
    separateur_ = separateur;
    // A journal planted as a link would have these lines appended to any
    // file it points to: refused before anything is read or written.
    const QString lien = raison_chemin_sur(dossier, fichier_);
    if (!lien.isEmpty())
        return echec(lien);
    journal_lu lu;
    if (!existant) {
        lu = lire_journal(fichier_);
        existant = &lu;
    }
    // Lines appended to a journal that could not be read would not follow
    // on from it: better no journal for this run than a spoilt one.
    if (!existant->erreur.isEmpty()) {
        averti_ = true;
        QString m = existant->erreur;
        if (!m.endsWith(QLatin1Char('.')))
            m += QLatin1Char('.');
        return {false, m + QStringLiteral(" Le journal ne peut pas être écrit sans être relu : il n'est pas tenu "
                                          "pendant cette séance.")};
    }
    // After damage, the lines passed over keep their numbers: going on
    // from the last trusted one would give a number twice.
    numero_ = std::max(existant->dernier_numero, existant->numero_max);
    tour_ = existant->tour;
    // After a cut line, or bytes that end without a line end, the next
    // line must not be glued on: it starts on a line of its own.
    nouvelle_ligne_ = existant->fin_coupee;

    // Opened from the game folder's descriptor, never through a link.
    ajout ouverture = ouvrir_ajout(dossier, fichier_);
    const int f = ouverture.fd;
    if (f < 0)
        return echec(ouverture.raison);
    // Two runs appending to one journal (the window and a batch run on the
    // same folder) would each go on with their own numbering and spoil it
    // for both: the first run holds the journal, a second one leaves it be.
    // The lock goes with the descriptor, so a run that dies frees it.
    if (::flock(f, LOCK_EX | LOCK_NB) != 0) {
        ::close(f);
        if (ouverture.dossier >= 0)
            ::close(ouverture.dossier);
        averti_ = true;
        return {false, QStringLiteral("Le journal « %1 » est tenu par un autre Vorlan ouvert sur cette partie : "
                                      "il n'est pas tenu pendant cette séance.")
                           .arg(QDir::toNativeSeparators(fichier_))};
    }
    fd_ = f;
    // A new journal's folder is synced too, so that its name survives a crash.
    synchro_ = std::make_unique<synchro>(fd_, faire_synchro_, ouverture.dossier);
    return {};
}

resultat journal_ecrivain::hors_seance() const
{
    // A programming slip, not a disk failure: told every time, nothing written.
    return {false, QStringLiteral("Le journal n'a pas noté cet événement : il ne peut venir qu'après le début "
                                  "de la séance.")};
}

resultat journal_ecrivain::hors_bornes(const char* quoi) const
{
    // A programming slip too: a line its own reader would take for damage,
    // and so distrust everything after it, is never written.
    return {false, QStringLiteral("Le journal n'a pas noté cet événement : %1 hors des bornes du journal.")
                       .arg(QString::fromUtf8(quoi))};
}

// Lines the disk refused wait, in order, and go out before the next ones:
// their numbers are already taken, so leaving them out would put a gap in
// the numbering, and the reader distrusts everything after a gap.
resultat journal_ecrivain::ecrire(const QByteArray& lignes, bool synchroniser_apres)
{
    if (!ouvert())
        return echec(QStringLiteral("il n'est pas ouvert"));
    apres_debut_ = false;
    const bool en_panne = lignes_en_attente_ > 0;
    en_attente_ += lignes;
    lignes_en_attente_ += static_cast<int>(lignes.count('\n'));
    if (en_attente_.isEmpty())
        return {};
    // A sync that failed is told, but the lines are written all the same.
    const int erreur_synchro = synchro_->erreur();
    QByteArray tampon;
    const QByteArray* donnees = &en_attente_;
    if (nouvelle_ligne_) {
        tampon = QByteArrayLiteral("\r\n") + en_attente_;
        donnees = &tampon;
    }
    const char* p = donnees->constData();
    qsizetype reste = donnees->size();
    while (reste > 0) {
        const ssize_t n = ecriture_(fd_, p, static_cast<std::size_t>(reste));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int e = errno;
            if (reste == donnees->size())
                return echec(raison(e));
            // Part of the lines reached the file: cut it back to where it
            // was, so that they go out whole later. Where it cannot be cut,
            // the lines that reached it whole stay written, and the next
            // write starts on a line of its own after the cut one.
            // The size before is the size now less what this call wrote (an
            // appending file: nothing else moved its end meanwhile).
            const qsizetype ecrits_ici = donnees->size() - reste;
            struct stat apres {};
            if (::fstat(fd_, &apres) == 0 && apres.st_size >= ecrits_ici
                && ::ftruncate(fd_, apres.st_size - ecrits_ici) == 0)
                return echec(raison(e));
            const qsizetype ecrits = ecrits_ici - (donnees == &tampon ? 2 : 0);
            const qsizetype entieres = ecrits > 0 ? en_attente_.lastIndexOf('\n', ecrits - 1) + 1 : 0;
            lignes_en_attente_ -= static_cast<int>(en_attente_.left(entieres).count('\n'));
            en_attente_.remove(0, entieres);
            nouvelle_ligne_ = true;
            return echec(raison(e));
        }
        p += n;
        reste -= n;
    }
    // Writing works again after an outage: a later failure is a new one,
    // and told.
    if (en_panne)
        averti_ = false;
    en_attente_.clear();
    lignes_en_attente_ = 0;
    nouvelle_ligne_ = false;
    if (synchroniser_apres)
        synchro_->demander();
    if (erreur_synchro != 0)
        return echec(raison(erreur_synchro));
    return {};
}

ligne_journal journal_ecrivain::ligne(std::string_view mot)
{
    return ligne_journal(mot, ++numero_, horloge_(), separateur_);
}

ligne_journal journal_ecrivain::ligne(type_evenement t)
{
    dernier_type_ = t;
    dernier_index_ = 0;
    return ligne(mot_de(t));
}

void journal_ecrivain::etat(QByteArray& dest, const voitures& v, const decors& d)
{
    int i = 0;
    for (const zepion& p : v)
        ligne(mot_pion).mot(mot_genre(genre_piece::voiture)).entier(++i).texte(p.Notes()).pose(pose_de(p)).terminer(dest);
    i = 0;
    for (const zepion& p : d)
        ligne(mot_pion).mot(mot_genre(genre_piece::decor)).entier(++i).texte(p.Notes()).pose(pose_de(p)).terminer(dest);
}

namespace {
bool nombre_de_pieces(int n)
{
    return n >= 0 && n <= journal_pieces_max;
}
} // namespace

resultat journal_ecrivain::debut(const QString& fichier_voitures, const QString& fichier_decors,
                                 const voitures& v, const decors& d, int dommages_vus)
{
    if (!nombre_de_pieces(v.Count()) || !nombre_de_pieces(d.Count()))
        return hors_bornes("nombre de pièces");
    QByteArray b;
    ligne_journal l = ligne(type_evenement::debut);
    l.entier(1).entier(tour_).texte(u8(fichier_voitures)).texte(u8(fichier_decors)).entier(v.Count()).entier(d.Count());
    if (dommages_vus > 0)
        l.option_entier("dommages_vus", dommages_vus);
    l.terminer(b);
    etat(b, v, d);
    const resultat r = ecrire(b, true);
    seance_ = true;
    apres_debut_ = true;
    return r;
}

resultat journal_ecrivain::reprise(int deplacements, horodatage dernier)
{
    if (ouvert() && !apres_debut_)
        return {false, QStringLiteral("Le journal n'a pas noté la reprise : elle ne peut venir que juste après le "
                                      "début de la séance.")};
    if (deplacements < 0 || deplacements > journal_deplacements_max)
        return hors_bornes("nombre de déplacements");
    QByteArray b;
    ligne_journal l = ligne(type_evenement::reprise);
    l.entier(deplacements);
    if (dernier != 0)
        l.mot(texte_date_heure(dernier));
    else
        l.mot("0");
    l.terminer(b);
    return ecrire(b, true);
}

resultat journal_ecrivain::reprise_evenement(const journal_lu& lu, int k, const voitures& v, const decors& d)
{
    if (ouvert() && !seance_)
        return hors_seance();
    const int n = static_cast<int>(lu.evenements.size());
    // The events set aside are counted on the reading: it must be of every
    // line written, and none may wait for the disk.
    if (ouvert() && (lu.dernier_numero != numero_ || lignes_en_attente_ > 0))
        return {false, QStringLiteral("Le journal n'a pas noté la reprise : il a changé depuis sa lecture, il "
                                      "faut le relire.")};
    if (k < 0 || k >= n || lu.evenements[static_cast<std::size_t>(k)].ecarte)
        return {false, QStringLiteral("Le journal n'a pas noté la reprise : cet événement ne peut pas être repris.")};
    if (!nombre_de_pieces(v.Count()) || !nombre_de_pieces(d.Count()))
        return hors_bornes("nombre de pièces");
    const evenement& e = lu.evenements[static_cast<std::size_t>(k)];
    QByteArray b;
    ligne_journal l = ligne(type_evenement::reprise);
    l.entier(n - k - 1).mot(e.quand != 0 ? texte_date_heure(e.quand) : std::string("0"));
    l.option_entier("depuis", e.numero).option_entier("voitures", v.Count()).option_entier("decors", d.Count());
    // Taken up from before a turn marker: the turn goes back with it.
    const int t = lu.tour_de(k);
    const int tour = t >= 0 ? lu.tours[static_cast<std::size_t>(t)].numero : tour_;
    if (tour < tour_)
        l.option_entier("tour", tour);
    l.terminer(b);
    etat(b, v, d);
    if (tour < tour_)
        tour_ = tour;
    return ecrire(b, true);
}

resultat journal_ecrivain::manoeuvre(int index, const zepion& v, std::string_view commande,
                                     const QString& legende, int difficulte, const std::vector<position>& empiles,
                                     const QString& tirage, ordre_journal ordre)
{
    if (ouvert() && !seance_)
        return hors_seance();
    if (index < 1 || index > journal_pieces_max)
        return hors_bornes("numéro de véhicule");
    if (difficulte < 1 || difficulte > journal_difficulte_max)
        return hors_bornes("difficulté");
    if (empiles.size() > static_cast<std::size_t>(journal_empiles_max))
        return hors_bornes("positions mémorisées");
    if (ordre.phase != 0
        && (ordre.phase < 1 || ordre.phase > journal_phase_max || ordre.ligne < 1 || ordre.ligne > journal_ordre_max))
        return hors_bornes("phase ou ligne d'ordre");
    QByteArray b;
    ligne_journal l = ligne(type_evenement::manoeuvre);
    l.mot(mot_genre(genre_piece::voiture)).entier(index).texte(v.Notes()).texte(commande).texte(u8(legende));
    l.entier(difficulte).pose(pose_de(v)).entier(static_cast<std::int64_t>(empiles.size()));
    for (const position& p : empiles)
        l.pose(p);
    if (!tirage.isEmpty())
        l.option_texte("tirage", u8(tirage));
    if (ordre.phase != 0)
        l.option_entier("phase", ordre.phase).option_entier("ordre", ordre.ligne);
    l.terminer(b);
    dernier_genre_ = genre_piece::voiture;
    dernier_index_ = index;
    return ecrire(b, false);
}

resultat journal_ecrivain::pose(geste g, genre_piece genre, int index, const zepion& p,
                                const std::vector<position>& empiles, bool premier_pas)
{
    if (ouvert() && !seance_)
        return hors_seance();
    if (index < 1 || index > journal_pieces_max)
        return hors_bornes("numéro de pièce");
    if (empiles.size() > static_cast<std::size_t>(journal_empiles_max))
        return hors_bornes("positions mémorisées");
    const type_evenement t = type_de(g);
    // The reader joins a step to the one before it when that was the same
    // word on the same piece and this one pushes nothing: a first step it
    // would join carries the mark.
    const bool marque = premier_pas && empiles.empty() && dernier_type_ == t && dernier_index_ == index
                        && dernier_genre_ == genre;
    QByteArray b;
    ligne_journal l = ligne(t);
    l.mot(mot_genre(genre)).entier(index).texte(p.Notes()).pose(pose_de(p));
    if (g == geste::glisser || g == geste::pivoter) {
        l.entier(static_cast<std::int64_t>(empiles.size()));
        for (const position& e : empiles)
            l.pose(e);
        if (marque)
            l.option_mot("geste", "debut");
    }
    l.terminer(b);
    dernier_genre_ = genre;
    dernier_index_ = index;
    return ecrire(b, false);
}

resultat journal_ecrivain::phase_annulee(int phase, const voitures& v, const std::vector<int>& vehicules,
                                         const std::vector<position>& empilees)
{
    if (ouvert() && !seance_)
        return hors_seance();
    if (phase < 1 || phase > journal_phase_max)
        return hors_bornes("phase d'ordres");
    if (vehicules.empty() || vehicules.size() > static_cast<std::size_t>(journal_pieces_max)
        || empilees.size() != vehicules.size())
        return hors_bornes("nombre de véhicules");
    for (int i : vehicules)
        if (i < 1 || i > v.Count())
            return hors_bornes("numéro de pièce");
    QByteArray b;
    ligne_journal l = ligne(type_evenement::phase);
    l.entier(phase).entier(static_cast<std::int64_t>(vehicules.size()));
    for (std::size_t k = 0; k < vehicules.size(); ++k) {
        const zepion& z = v.Item(vehicules[k]);
        l.mot(mot_genre(genre_piece::voiture)).entier(vehicules[k]).texte(z.Notes()).pose(pose_de(z)).pose(empilees[k]);
    }
    l.terminer(b);
    return ecrire(b, false);
}

resultat journal_ecrivain::contact(genre_piece genre, int index, const zepion& p,
                                   const std::vector<touche_journal>& touches)
{
    if (ouvert() && !seance_)
        return hors_seance();
    const bool apres_mouvement = genre_de(dernier_type_).mouvement && dernier_index_ == index && dernier_genre_ == genre;
    if (!apres_mouvement)
        return {false, QStringLiteral("Le journal n'a pas noté ce contact : il ne peut venir que juste après le "
                                      "mouvement de la pièce qui touche.")};
    if (touches.empty() || touches.size() > static_cast<std::size_t>(journal_touches_max))
        return hors_bornes("nombre de pièces touchées");
    for (const touche_journal& o : touches)
        if (o.genre == genre_touche::bord ? o.index != 0 : o.index < 1 || o.index > journal_pieces_max)
            return hors_bornes("numéro de pièce touchée");
    // A contact stands aside from the rules that look at the event before:
    // a gesture's next step still follows its step, another contact of the
    // same move still follows the move.
    const type_evenement type_avant = dernier_type_;
    QByteArray b;
    ligne_journal l = ligne(type_evenement::contact);
    dernier_type_ = type_avant;
    dernier_index_ = index;
    l.mot(mot_genre(genre)).entier(index).texte(p.Notes()).entier(static_cast<std::int64_t>(touches.size()));
    for (const touche_journal& o : touches) {
        l.mot(o.genre == genre_touche::bord      ? "bord"
              : o.genre == genre_touche::voiture ? mot_genre(genre_piece::voiture)
                                                 : mot_genre(genre_piece::decor));
        l.entier(o.index);
    }
    l.terminer(b);
    return ecrire(b, false);
}

resultat journal_ecrivain::courrier(const QString& joueur, const QString& fichier, bool reussi)
{
    if (ouvert() && !seance_)
        return hors_seance();
    QByteArray b;
    ligne(type_evenement::courrier).texte(u8(joueur)).texte(u8(fichier)).mot(reussi ? "ok" : "echec").terminer(b);
    return ecrire(b, true);
}

resultat journal_ecrivain::recu(const QString& joueur, const QString& vehicule, std::string_view issue,
                                const QString& fichier)
{
    if (ouvert() && !seance_)
        return hors_seance();
    if (!issue_recu_connue(issue))
        return hors_bornes("issue de message");
    if (fichier.isEmpty())
        return hors_bornes("fichier vide");
    QByteArray b;
    ligne(type_evenement::recu).texte(u8(joueur)).texte(u8(vehicule)).mot(issue).texte(u8(fichier)).terminer(b);
    return ecrire(b, true);
}

resultat journal_ecrivain::reponse(const QString& joueur, const QString& fichier, const QByteArray& message_id,
                                   bool reussi)
{
    if (ouvert() && !seance_)
        return hors_seance();
    if (fichier.isEmpty())
        return hors_bornes("fichier vide");
    QByteArray b;
    ligne(type_evenement::reponse)
        .texte(u8(joueur))
        .texte(u8(fichier))
        .texte(std::string_view(message_id.constData(), static_cast<std::size_t>(message_id.size())))
        .mot(reussi ? "ok" : "echec")
        .terminer(b);
    return ecrire(b, true);
}

resultat journal_ecrivain::echeance(int tour, const QString& locale, std::int64_t ms)
{
    if (ouvert() && !seance_)
        return hors_seance();
    if (tour < 1 || tour > journal_tour_max)
        return hors_bornes("numéro de tour");
    if (ms < 0 || locale.size() != 16 || !QDateTime::fromString(locale, QStringLiteral("yyyy-MM-dd HH:mm")).isValid())
        return hors_bornes("échéance");
    QByteArray b;
    ligne(type_evenement::echeance).entier(tour).texte(locale.toStdString()).entier(ms).terminer(b);
    return ecrire(b, true);
}

resultat journal_ecrivain::des(int nombre, const QString& texte)
{
    if (ouvert() && !seance_)
        return hors_seance();
    if (nombre < 1 || nombre > journal_des_max)
        return hors_bornes("nombre de dés");
    QByteArray b;
    ligne(type_evenement::des).entier(nombre).texte(u8(texte)).terminer(b);
    return ecrire(b, false);
}

resultat journal_ecrivain::tir(const vorlan::tir& t, bool garde, bool autre, const QString& tireur,
                               const QString& cible)
{
    if (ouvert() && !seance_)
        return hors_seance();
    QByteArray b;
    ligne_journal l = ligne(type_evenement::tir);
    l.nombre(t.X1).nombre(t.Y1).nombre(t.X2).nombre(t.Y2).nombre(t.S);
    l.mot(garde ? "oui" : "non").mot(autre ? "oui" : "non");
    if (!tireur.isEmpty())
        l.option_texte("tireur", u8(tireur));
    if (!cible.isEmpty())
        l.option_texte("cible", u8(cible));
    l.terminer(b);
    return ecrire(b, false);
}

resultat journal_ecrivain::chargement(const QString& fichier, const voitures& v, const decors& d)
{
    if (ouvert() && !seance_)
        return hors_seance();
    if (!nombre_de_pieces(v.Count()) || !nombre_de_pieces(d.Count()))
        return hors_bornes("nombre de pièces");
    QByteArray b;
    ligne(type_evenement::chargement).texte(u8(fichier)).entier(v.Count()).entier(d.Count()).terminer(b);
    etat(b, v, d);
    return ecrire(b, true);
}

resultat journal_ecrivain::sauvegarde(quoi_sauve quoi, const QString& fichier, bool reussi)
{
    if (ouvert() && !seance_)
        return hors_seance();
    QByteArray b;
    ligne(type_evenement::sauvegarde)
        .mot(quoi == quoi_sauve::voitures ? "voitures" : "decors")
        .texte(u8(fichier))
        .mot(reussi ? "ok" : "echec")
        .terminer(b);
    return ecrire(b, true);
}

resultat journal_ecrivain::vues(int fichiers, bool reussi)
{
    if (ouvert() && !seance_)
        return hors_seance();
    if (!nombre_de_pieces(fichiers))
        return hors_bornes("nombre de fichiers de vue");
    QByteArray b;
    ligne(type_evenement::vues).entier(fichiers).mot(reussi ? "ok" : "echec").terminer(b);
    return ecrire(b, false);
}

resultat journal_ecrivain::image(const QString& fichier, bool reussi)
{
    if (ouvert() && !seance_)
        return hors_seance();
    QByteArray b;
    ligne(type_evenement::image).texte(u8(fichier)).mot(reussi ? "ok" : "echec").terminer(b);
    return ecrire(b, false);
}

resultat journal_ecrivain::nouveau_tour()
{
    if (ouvert() && !seance_)
        return hors_seance();
    if (tour_ >= journal_tour_max)
        return hors_bornes("numéro de tour");
    QByteArray b;
    ligne(type_evenement::tour).entier(tour_ + 1).terminer(b);
    const resultat r = ecrire(b, true);
    // The turn goes on even when the disk refuses the marker.
    ++tour_;
    return r;
}

resultat journal_ecrivain::synchroniser()
{
    if (!ouvert())
        return echec(QStringLiteral("il n'est pas ouvert"));
    if (!en_attente_.isEmpty())
        return ecrire({}, true);
    if (const int e = synchro_->erreur())
        return echec(raison(e));
    synchro_->demander();
    return {};
}

resultat journal_ecrivain::fermer()
{
    if (!ouvert())
        return {};
    resultat r;
    if (seance_) {
        QByteArray b;
        ligne(type_evenement::fin).terminer(b);
        r = ecrire(b, false);
    }
    // Lines still refused now are lost with the program: say how many.
    if (lignes_en_attente_ > 0) {
        r.ok = false;
        const QString combien = lignes_en_attente_ == 1 ? QStringLiteral("sa dernière ligne")
                                                        : QStringLiteral("ses %1 dernières lignes").arg(lignes_en_attente_);
        r.message = QStringLiteral("Le journal « %1 » n'a pas pu recevoir %2 : la fin de la séance n'y est pas "
                                   "notée.")
                        .arg(QDir::toNativeSeparators(fichier_), combien);
        en_attente_.clear();
        lignes_en_attente_ = 0;
    }
    synchro_->arreter();
    if (const int e = synchro_->erreur(); e != 0 && r.ok)
        r = echec(raison(e));
    synchro_.reset();
    if (::close(fd_) != 0 && r.ok)
        r = echec(raison(errno));
    fd_ = -1;
    return r;
}

void journal_ecrivain::abandonner()
{
    if (!ouvert())
        return;
    synchro_->arreter();
    synchro_.reset();
    ::close(fd_);
    fd_ = -1;
    en_attente_.clear();
    lignes_en_attente_ = 0;
}

resultat journal_ecrivain::reserver(std::int64_t octets)
{
    const QString debut = QStringLiteral("Le journal « %1 » n'a pas la place de noter ces mouvements : ")
                              .arg(QDir::toNativeSeparators(fichier_));
    if (!ouvert())
        return resultat::echec(debut + QStringLiteral("il n'est pas ouvert."));
    if (lignes_en_attente_ > 0)
        return resultat::echec(debut + QStringLiteral("%1 de ses lignes attendent déjà le disque.").arg(lignes_en_attente_));
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return resultat::echec(debut + raison_errno(errno) + QLatin1Char('.'));
    int r = 0;
    do
        r = ::fallocate(fd_, FALLOC_FL_KEEP_SIZE, st.st_size, static_cast<off_t>(octets));
    while (r != 0 && errno == EINTR);
    if (r == 0)
        return resultat::succes();
    const int erreur = errno;
    // A file system that sets nothing aside: its free room is the measure.
    if (erreur == EOPNOTSUPP || erreur == ENOSYS) {
        struct statvfs v {};
        if (::fstatvfs(fd_, &v) == 0 && static_cast<std::int64_t>(v.f_bavail) * static_cast<std::int64_t>(v.f_frsize) >= octets)
            return resultat::succes();
        return resultat::echec(debut + raison_errno(ENOSPC) + QLatin1Char('.'));
    }
    return resultat::echec(debut + raison_errno(erreur) + QLatin1Char('.'));
}

} // namespace vorlan
