#include "journal/journal_ecrivain.h"

#include "files/fichier_texte.h"
#include "journal/ligne_journal.h"
#include "journal/lire_journal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace vorlan {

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

const char* mot_genre(genre_piece g)
{
    return g == genre_piece::voiture ? "voiture" : "decor";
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

journal_ecrivain::journal_ecrivain() : horloge_(maintenant), faire_synchro_(synchro_systeme) {}

journal_ecrivain::~journal_ecrivain()
{
    if (ouvert())
        (void)fermer();
}

void journal_ecrivain::set_synchro(std::function<int(int)> s)
{
    faire_synchro_ = std::move(s);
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
        r.message = QStringLiteral("Le journal « %1 » ne peut pas être écrit : %2. La partie continue, mais "
                                   "le journal ne garde pas ce qui suit.")
                        .arg(QDir::toNativeSeparators(fichier_), raison);
    }
    return r;
}

resultat journal_ecrivain::ouvrir(const QString& dossier, QChar separateur, const journal_lu* existant)
{
    if (ouvert())
        (void)fermer();
    averti_ = false;
    seance_ = apres_debut_ = false;
    fichier_ = fichier_journal(dossier);
    separateur_ = separateur;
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
    numero_ = existant->dernier_numero;
    tour_ = existant->tour;
    // After a cut line, or bytes that end without a line end, the next
    // line must not be glued on: it starts on a line of its own.
    nouvelle_ligne_ = existant->fin_coupee;

    const QByteArray chemin = QFile::encodeName(fichier_);
    errno = 0;
    const int fd = ::open(chemin.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    bool cree = fd >= 0;
    int f = fd;
    if (f < 0 && errno == EEXIST)
        f = ::open(chemin.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (f < 0)
        return echec(raison(errno));
    fd_ = f;
    int d = -1;
    if (cree) {
        const QByteArray nom_dossier = QFile::encodeName(QFileInfo(fichier_).absolutePath());
        d = ::open(nom_dossier.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    synchro_ = std::make_unique<synchro>(fd_, faire_synchro_, d);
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

resultat journal_ecrivain::ecrire(const QByteArray& lignes, bool synchroniser_apres)
{
    if (!ouvert())
        return echec(QStringLiteral("il n'est pas ouvert"));
    // A sync that failed is told, but the line is written all the same.
    const int erreur_synchro = synchro_->erreur();
    QByteArray tampon;
    const QByteArray* donnees = &lignes;
    if (nouvelle_ligne_) {
        tampon = QByteArrayLiteral("\r\n") + lignes;
        donnees = &tampon;
    }
    const char* p = donnees->constData();
    qsizetype reste = donnees->size();
    while (reste > 0) {
        const ssize_t n = ::write(fd_, p, static_cast<std::size_t>(reste));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int e = errno;
            // Part of a line may be on the disk: the next one starts anew.
            nouvelle_ligne_ = true;
            apres_debut_ = false;
            return echec(raison(e));
        }
        p += n;
        reste -= n;
    }
    nouvelle_ligne_ = false;
    apres_debut_ = false;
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

void journal_ecrivain::etat(QByteArray& dest, const voitures& v, const decors& d)
{
    int i = 0;
    for (const zepion& p : v)
        ligne("PION").mot("voiture").entier(++i).texte(p.Notes()).pose(pose_de(p)).terminer(dest);
    i = 0;
    for (const zepion& p : d)
        ligne("PION").mot("decor").entier(++i).texte(p.Notes()).pose(pose_de(p)).terminer(dest);
}

namespace {
bool nombre_de_pieces(int n)
{
    return n >= 0 && n <= journal_pieces_max;
}
} // namespace

resultat journal_ecrivain::debut(const QString& fichier_voitures, const QString& fichier_decors,
                                         const voitures& v, const decors& d)
{
    if (!nombre_de_pieces(v.Count()) || !nombre_de_pieces(d.Count()))
        return hors_bornes("nombre de pièces");
    QByteArray b;
    ligne("DEBUT")
        .entier(1)
        .entier(tour_)
        .texte(u8(fichier_voitures))
        .texte(u8(fichier_decors))
        .entier(v.Count())
        .entier(d.Count())
        .terminer(b);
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
    ligne_journal l = ligne("REPRISE");
    l.entier(deplacements);
    if (dernier != 0)
        l.mot(texte_date_heure(dernier));
    else
        l.mot("0");
    l.terminer(b);
    return ecrire(b, true);
}

resultat journal_ecrivain::manoeuvre(int index, const zepion& v, std::string_view commande,
                                             const QString& legende, int difficulte,
                                             const std::vector<position>& empiles)
{
    if (ouvert() && !seance_)
        return hors_seance();
    if (index < 1 || index > journal_pieces_max)
        return hors_bornes("numéro de véhicule");
    if (difficulte < 1 || difficulte > journal_difficulte_max)
        return hors_bornes("difficulté");
    if (empiles.size() > static_cast<std::size_t>(journal_empiles_max))
        return hors_bornes("positions mémorisées");
    QByteArray b;
    ligne_journal l = ligne("MANOEUVRE");
    l.mot("voiture").entier(index).texte(v.Notes()).texte(commande).texte(u8(legende)).entier(difficulte);
    l.pose(pose_de(v)).entier(static_cast<std::int64_t>(empiles.size()));
    for (const position& p : empiles)
        l.pose(p);
    l.terminer(b);
    return ecrire(b, false);
}

resultat journal_ecrivain::pose(geste g, genre_piece genre, int index, const zepion& p,
                                        const std::vector<position>& empiles)
{
    if (ouvert() && !seance_)
        return hors_seance();
    if (index < 1 || index > journal_pieces_max)
        return hors_bornes("numéro de pièce");
    if (empiles.size() > static_cast<std::size_t>(journal_empiles_max))
        return hors_bornes("positions mémorisées");
    static constexpr const char* mots[] = {"GLISSER", "PIVOTER", "ANNULER", "REFAIRE"};
    QByteArray b;
    ligne_journal l = ligne(mots[static_cast<int>(g)]);
    l.mot(mot_genre(genre)).entier(index).texte(p.Notes()).pose(pose_de(p));
    if (g == geste::glisser || g == geste::pivoter) {
        l.entier(static_cast<std::int64_t>(empiles.size()));
        for (const position& e : empiles)
            l.pose(e);
    }
    l.terminer(b);
    return ecrire(b, false);
}

resultat journal_ecrivain::des(int nombre, const QString& texte)
{
    if (ouvert() && !seance_)
        return hors_seance();
    if (nombre < 1 || nombre > journal_des_max)
        return hors_bornes("nombre de dés");
    QByteArray b;
    ligne("DES").entier(nombre).texte(u8(texte)).terminer(b);
    return ecrire(b, false);
}

resultat journal_ecrivain::tir(const vorlan::tir& t, bool garde, bool autre)
{
    if (ouvert() && !seance_)
        return hors_seance();
    QByteArray b;
    ligne("TIR")
        .nombre(t.X1)
        .nombre(t.Y1)
        .nombre(t.X2)
        .nombre(t.Y2)
        .nombre(t.S)
        .mot(garde ? "oui" : "non")
        .mot(autre ? "oui" : "non")
        .terminer(b);
    return ecrire(b, false);
}

resultat journal_ecrivain::chargement(const QString& fichier, const voitures& v, const decors& d)
{
    if (ouvert() && !seance_)
        return hors_seance();
    if (!nombre_de_pieces(v.Count()) || !nombre_de_pieces(d.Count()))
        return hors_bornes("nombre de pièces");
    QByteArray b;
    ligne("CHARGER").texte(u8(fichier)).entier(v.Count()).entier(d.Count()).terminer(b);
    etat(b, v, d);
    return ecrire(b, true);
}

resultat journal_ecrivain::sauvegarde(quoi_sauve quoi, const QString& fichier, bool reussi)
{
    if (ouvert() && !seance_)
        return hors_seance();
    QByteArray b;
    ligne("SAUVER")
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
    ligne("VUES").entier(fichiers).mot(reussi ? "ok" : "echec").terminer(b);
    return ecrire(b, false);
}

resultat journal_ecrivain::image(const QString& fichier, bool reussi)
{
    if (ouvert() && !seance_)
        return hors_seance();
    QByteArray b;
    ligne("IMAGE").texte(u8(fichier)).mot(reussi ? "ok" : "echec").terminer(b);
    return ecrire(b, false);
}

resultat journal_ecrivain::nouveau_tour()
{
    if (ouvert() && !seance_)
        return hors_seance();
    if (tour_ >= journal_tour_max)
        return hors_bornes("numéro de tour");
    QByteArray b;
    ligne("TOUR").entier(tour_ + 1).terminer(b);
    const resultat r = ecrire(b, true);
    // The turn goes on even when the disk refuses the marker.
    ++tour_;
    return r;
}

resultat journal_ecrivain::synchroniser()
{
    if (!ouvert())
        return echec(QStringLiteral("il n'est pas ouvert"));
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
        ligne("FIN").terminer(b);
        r = ecrire(b, false);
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

} // namespace vorlan
