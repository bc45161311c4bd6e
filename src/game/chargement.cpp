#include "game/chargement.h"

#include "files/config.h"
#include "files/dossier_sur.h"
#include "files/fichier_texte.h"
#include "game/png_bandes.h"
#include "game/png_direct.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>

#include <future>
#include <mutex>
#include <vector>

namespace vorlan {

namespace {

// The image reader's ceiling is one setting of the whole program, read by
// every decoding thread (the board's, the pieces'): set once at load time,
// before any thread runs, never while one may be decoding. A smaller
// ceiling for one call is checked from the picture's header instead.
void regler_plafond_images()
{
    QImageReader::setAllocationLimit(plafond_images_mo);
}
Q_CONSTRUCTOR_FUNCTION(regler_plafond_images)

// The image reader's errors in French (its own strings are English).
QString raison_image(QImageReader::ImageReaderError e)
{
    switch (e) {
    case QImageReader::FileNotFoundError: return QStringLiteral("fichier introuvable");
    case QImageReader::DeviceError: return QStringLiteral("le fichier ne peut pas être lu");
    case QImageReader::UnsupportedFormatError:
        return QStringLiteral("format d'image non reconnu");
    case QImageReader::InvalidDataError:
        return QStringLiteral("les données de l'image sont illisibles ou incomplètes");
    default: return QStringLiteral("erreur inconnue en lisant l'image");
    }
}

} // namespace

QString raison_taille_image(QSize taille, int limite_mo)
{
    // A reader that cannot tell the size before decoding would decode
    // without a bound: refused.
    if (!taille.isValid())
        return QStringLiteral("les dimensions de l'image ne peuvent pas être lues avant de la décoder");
    if (qint64(taille.width()) * taille.height() * 4 > qint64(limite_mo) * 1024 * 1024)
        return QStringLiteral("l'image est trop grande (%1 × %2 pixels, plus de %3 Mo en mémoire)")
            .arg(taille.width())
            .arg(taille.height())
            .arg(limite_mo);
    return {};
}

QString raison_image_hors(const QString& dossier, const QString& nom)
{
    if (nom.isEmpty())
        return {};
    const QString chemin = dossier.isEmpty() || QDir::isAbsolutePath(nom) ? nom : QDir(dossier).filePath(nom);
    const QString hors = raison_lecture_hors(dossier, chemin);
    if (hors.isEmpty())
        return {};
    return hors + QStringLiteral(" ; Vorlan ne lit les images que dans le dossier de la partie");
}

QString chemin_image_piece(const jeu& j, const QString& nom)
{
    if (nom.isEmpty() || !raison_image_hors(j.dossier, nom).isEmpty())
        return {};
    return j.chemin(nom);
}

resultat lire_image_plateau(const QString& fichier, QImage& image, int limite_mo)
{
    const QString raison = raison_lecture(fichier);
    if (!raison.isEmpty())
        return resultat::echec(raison);
    QImageReader reader(fichier);
    const QSize taille = reader.size();
    if (reader.canRead()) {
        const QString trop = raison_taille_image(taille, limite_mo);
        if (!trop.isEmpty())
            return resultat::echec(trop);
    }
    // The common PNG board decoded straight, as Qt's reader would.
    if (reader.canRead() && reader.format() == "png" && taille.isValid()
        && qint64(taille.width()) * taille.height() * 4 <= limite_png_direct) {
        QFile f(fichier);
        if (f.size() <= limite_png_direct && f.open(QIODevice::ReadOnly) && decoder_png_direct(f.readAll(), image))
            return resultat::succes();
    }
    // A 16-bit PNG by bands: never the whole picture at 8 bytes a pixel.
    if (reader.format() == "png" && lire_png_16_par_bandes(fichier, reader.imageFormat(), image))
        return resultat::succes();
    QImage lue = reader.read();
    if (lue.isNull()) {
        if (reader.error() == QImageReader::InvalidDataError && taille.isValid())
            return resultat::echec(QStringLiteral("l'image (%1 × %2 pixels) n'a pas pu être décodée : "
                                                  "données illisibles ou mémoire insuffisante")
                                       .arg(taille.width())
                                       .arg(taille.height()));
        return resultat::echec(raison_image(reader.error()));
    }
    const QSize lue_taille = lue.size();
    // In place where the image allows it, rather than beside a copy.
    image = std::move(lue).convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return resultat::echec(QStringLiteral("mémoire insuffisante pour l'image (%1 × %2 pixels)")
                                   .arg(lue_taille.width())
                                   .arg(lue_taille.height()));
    return resultat::succes();
}

QString raison_image_piece(const QString& fichier)
{
    const QFileInfo fi(fichier);
    // A link that leads nowhere is told; a picture that is simply absent is
    // drawn as an outline, as it always was.
    if (fichier.isEmpty() || (!fi.exists() && !fi.isSymLink()))
        return {};
    const QString raison = raison_lecture(fichier);
    if (!raison.isEmpty())
        return raison;
    QImageReader reader(fichier);
    if (!reader.canRead())
        return raison_image(reader.error());
    // The pieces' bound, told here from the header, before any decoding;
    // the drawing refuses the same pictures.
    return raison_taille_image(reader.size(), limite_mo_piece);
}

namespace {

// One message for every picture that cannot be read, each file once with
// the pieces that show it. A picture outside the game folder is told with
// the lines of the piece files that name it; a vehicle's picture that is
// absent too, since the vehicle then shows nothing of itself on the board
// (a scenery picture left out stays an outline, as it always was).
// `voitures`, `decors`: the piece files read, whose line k holds piece k.
QString verifier_images(const jeu& j, const QString& voitures, const QString& decors)
{
    struct fichier_image {
        QString nom;
        QStringList pieces;
        QString raison;
        bool hors = false;
        QStringList lignes; // "cars.txt, ligne 3", for a picture outside
    };
    std::vector<fichier_image> fichiers;
    QHash<QString, std::size_t> indices;
    auto voir = [&](const collection& c, const QString& fichier_pieces, bool absente_dite) {
        int ligne = 0;
        for (const zepion& z : c) {
            ++ligne;
            const QString nom = QString::fromStdString(z.fichier());
            if (nom.isEmpty())
                continue;
            auto it = indices.find(nom);
            if (it == indices.end()) {
                it = indices.insert(nom, fichiers.size());
                const QString hors = raison_image_hors(j.dossier, nom);
                QString raison = hors.isEmpty() ? raison_image_piece(j.chemin(nom)) : hors;
                if (raison.isEmpty() && absente_dite && !QFileInfo::exists(j.chemin(nom)))
                    raison = raison_image(QImageReader::FileNotFoundError);
                fichiers.push_back({nom, {}, raison, !hors.isEmpty(), {}});
            }
            fichier_image& f = fichiers[it.value()];
            if (!f.raison.isEmpty())
                f.pieces << QStringLiteral("« %1 »").arg(QString::fromStdString(z.Notes()));
            if (f.hors && f.lignes.size() < 10)
                f.lignes << QStringLiteral("%1, ligne %2").arg(fichier_pieces).arg(ligne);
        }
    };
    voir(j.voitures, voitures, true);
    voir(j.decors, decors, false);
    for (fichier_image& f : fichiers)
        if (f.hors)
            f.raison += QStringLiteral(" (%1)").arg(f.lignes.join(QStringLiteral(" ; ")));
    QStringList lignes;
    int illisibles = 0;
    constexpr int montrees = 10; // a message box stays readable
    for (const fichier_image& f : fichiers) {
        if (f.raison.isEmpty())
            continue;
        if (++illisibles <= montrees)
            // A bullet each: a long reason wraps in the message box.
            lignes << QStringLiteral("• « %1 » (%2) : %3")
                          .arg(QDir::toNativeSeparators(f.nom), f.pieces.join(QStringLiteral(", ")), f.raison);
    }
    if (illisibles == 0)
        return {};
    if (illisibles > montrees)
        lignes << QStringLiteral("… et %1 autres images.").arg(illisibles - montrees);
    const QString tete = illisibles == 1
        ? QStringLiteral("Une image de pièce ne peut pas être lue ; ses pièces ne sont dessinées que par leur "
                         "contour :")
        : QStringLiteral("%1 images de pièces ne peuvent pas être lues ; leurs pièces ne sont dessinées que par "
                         "leur contour :")
              .arg(illisibles);
    return tete + QLatin1Char('\n') + lignes.join(QLatin1Char('\n'));
}

// The names a save of this program writes through QSaveFile, whose
// temporary is the name followed by "." and six random letters.
bool temporaire_de_sauvegarde(const QString& nom)
{
    // The fourth group holds the six letters; the third is the optional ".bak", since the backup
    // copy may have a temporary of its own.
    static const QRegularExpression forme(QStringLiteral(
        "^(cars_cur\\.txt|decors\\.txt|tirs\\.txt|img\\.bmp|vl_.+\\.(txt|png))(\\.bak)?\\.([A-Za-z]{6})$"));
    const QRegularExpressionMatch m = forme.match(nom);
    if (!m.hasMatch())
        return false;
    // The random letters mix the cases; a word typed by someone ("ancien",
    // "COPIE", "Valide") does not, and such a file is left alone.
    const QString lettres = m.captured(4);
    int majuscules = 0;
    for (QChar c : lettres)
        majuscules += c.isUpper() ? 1 : 0;
    // Two capitals or more, short of six, or a single one that is not the first, mark a temporary:
    // "aBcdEf" and "valiDe" go, "Valide" stays. A real temporary whose letters happen to look like
    // a word is kept too, the harmless way to be wrong.
    const bool mot = majuscules == 0 || majuscules == 6 || (majuscules == 1 && lettres.front().isUpper());
    return !mot;
}

} // namespace

int retirer_temporaires(const QString& dossier)
{
    const QDir d(dossier.isEmpty() ? QDir::currentPath() : dossier);
    int retires = 0;
    // Removed from the folder's descriptor: a link of such a name goes as a
    // link, and nothing is removed through one.
    for (const QString& nom : d.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (temporaire_de_sauvegarde(nom) && supprimer_fichier(d.path(), d.filePath(nom)))
            ++retires;
    return retires;
}

QStringList messages_chargement(const rapport_chargement& r)
{
    QStringList m;
    if (!r.voitures.complete())
        m << message_lecture_pieces(r.voitures, true);
    // Scenery that could not be opened at all gives no message; only a reading that began and met
    // a fault does.
    if (r.decors_lus && !r.decors.complete())
        m << message_lecture_pieces(r.decors, false);
    if (!r.images.isEmpty())
        m << r.images;
    return m;
}

// Replaces the scenery of `j` in place, so a failure leaves it empty with no object selected (0).
// The vehicle part of the returned report keeps its default, which counts as complete.
rapport_chargement lire_decors_jeu(jeu& j, const QString& fichier_decors)
{
    rapport_chargement r;
    r.decors_lus = bool(lire_fichier_decors(j.chemin(fichier_decors), j.decors, &r.decors));
    // An empty scenery file leaves no object to select.
    j.objet_courant = r.decors_lus && j.decors.Count() > 0 ? 1 : 0;
    return r;
}

// The empty name is refused first because QDir would take it for the current directory. The
// content of config.txt is not looked at.
bool est_un_jeu(const QString& dossier)
{
    return !dossier.isEmpty() && QFileInfo(QDir(dossier).filePath(QStringLiteral("config.txt"))).isFile();
}

resultat charger_jeu(const QString& dossier, const QString& fichier_voitures,
                     const QString& fichier_decors, jeu& lu, rapport_chargement* rapport,
                     const attente_fn& attente)
{
    jeu j;
    j.dossier = dossier;
    j.fichier_voitures = fichier_voitures;
    j.fichier_decors = fichier_decors;

    config c;
    const resultat rc = lire_config(j.chemin(QStringLiteral("config.txt")), c);
    if (!rc)
        return rc;
    j.largeur_plateau = c.largeur_plateau;
    j.hauteur_plateau = c.hauteur_plateau;
    j.origine_x = c.origine_x;
    j.origine_y = c.origine_y;
    // A game folder: what an interrupted save left there goes now.
    retirer_temporaires(dossier);

    // The board picture decodes on a thread of its own while this one reads
    // the pieces; the wait box is told meanwhile and shows only if the
    // decoding lasts (the window's choice).
    QImage image;
    std::future<resultat> decodage;
    const QString texte = QStringLiteral("Patientez le temps de charger l'image ") + c.image;
    if (!c.image.isEmpty()) {
        // Outside the game folder, the board picture is not read at all.
        const QString hors = raison_image_hors(dossier, c.image);
        if (!hors.isEmpty())
            return resultat::echec(
                QStringLiteral("Impossible de lire l'image du plateau « %1 » (config.txt, ligne 1, champ 5) : %2.")
                    .arg(c.image, hors));
        if (attente)
            attente(texte);
        // Where no thread can start, it decodes in get() below.
        decodage = std::async(std::launch::async | std::launch::deferred,
                              [&image, chemin = j.chemin(c.image)] { return lire_image_plateau(chemin, image); });
    }
    // The board's failure is told first, as when it was read first.
    auto plateau_lu = [&]() -> resultat {
        if (!decodage.valid())
            return resultat::succes();
        while (decodage.wait_for(rappel_attente) == std::future_status::timeout)
            if (attente)
                attente(texte);
        const resultat ri = decodage.get();
        if (attente)
            attente(QString());
        if (!ri)
            return resultat::echec(
                QStringLiteral("Impossible de lire l'image du plateau « %1 » (config.txt, champ 5) : %2")
                    .arg(c.image, ri.message));
        j.Lefond = std::make_shared<const QImage>(std::move(image));
        return resultat::succes();
    };

    rapport_chargement r;
    const resultat rv = lire_fichier_voitures(j.chemin(fichier_voitures), j.voitures, &r.voitures);
    if (!rv) {
        if (const resultat rp = plateau_lu(); !rp)
            return rp;
        return rv;
    }
    j.voiture_courante = 1;
    j.difficulte = 1;
    const rapport_chargement rd = lire_decors_jeu(j, fichier_decors);
    r.decors = rd.decors;
    r.decors_lus = rd.decors_lus;
    r.images = verifier_images(j, QFileInfo(r.voitures.fichier).fileName(),
                               QFileInfo(r.decors.fichier.isEmpty() ? fichier_decors : r.decors.fichier).fileName());
    if (const resultat rp = plateau_lu(); !rp)
        return rp;
    if (rapport)
        *rapport = r;
    lu = std::move(j);
    return resultat::succes();
}

struct lecture_en_fond::etat {
    std::mutex garde;
    QString texte; // the loader's last wait text, under `garde`
    jeu lu;
    rapport_chargement rapport;
    resultat r = resultat::succes();
};

lecture_en_fond::lecture_en_fond(const QString& dossier, const QString& fichier_voitures,
                                 const QString& fichier_decors)
    : etat_(std::make_shared<etat>())
{
    // Where no thread can start, the reading runs in attendre().
    fin_ = std::async(std::launch::async | std::launch::deferred, [e = etat_, dossier, fichier_voitures, fichier_decors] {
        e->r = charger_jeu(dossier, fichier_voitures, fichier_decors, e->lu, &e->rapport, [&e](const QString& t) {
            const std::lock_guard<std::mutex> g(e->garde);
            e->texte = t;
        });
    });
}

resultat lecture_en_fond::attendre(jeu& lu, rapport_chargement& rapport, const attente_fn& attente)
{
    while (fin_.wait_for(rappel_attente) == std::future_status::timeout) {
        QString texte;
        {
            const std::lock_guard<std::mutex> g(etat_->garde);
            texte = etat_->texte;
        }
        if (attente && !texte.isEmpty())
            attente(texte);
    }
    fin_.get();
    if (attente)
        attente(QString());
    if (!etat_->r)
        return etat_->r;
    lu = std::move(etat_->lu);
    rapport = std::move(etat_->rapport);
    return resultat::succes();
}

} // namespace vorlan
