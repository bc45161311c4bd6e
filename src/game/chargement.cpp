#include "game/chargement.h"

#include "files/config.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace vorlan {

namespace {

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

resultat lire_image_plateau(const QString& fichier, QImage& image, int limite_mo)
{
    const QFileInfo fi(fichier);
    if (!fi.exists())
        return resultat::echec(QStringLiteral("fichier introuvable"));
    if (!fi.isFile())
        return resultat::echec(QStringLiteral("ce n'est pas un fichier ordinaire"));
    QImageReader::setAllocationLimit(limite_mo);
    QImageReader reader(fichier);
    const QSize taille = reader.size();
    if (taille.isValid() && qint64(taille.width()) * taille.height() * 4 > qint64(limite_mo) * 1024 * 1024)
        return resultat::echec(QStringLiteral("l'image est trop grande (%1 × %2 pixels, plus de %3 Mo en mémoire)")
                                   .arg(taille.width())
                                   .arg(taille.height())
                                   .arg(limite_mo));
    QImage lue = reader.read();
    if (lue.isNull()) {
        if (reader.error() == QImageReader::InvalidDataError && taille.isValid())
            return resultat::echec(QStringLiteral("l'image (%1 × %2 pixels) n'a pas pu être décodée : "
                                                  "données illisibles ou mémoire insuffisante")
                                       .arg(taille.width())
                                       .arg(taille.height()));
        return resultat::echec(raison_image(reader.error()));
    }
    image = lue.convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return resultat::echec(QStringLiteral("mémoire insuffisante pour l'image (%1 × %2 pixels)")
                                   .arg(lue.width())
                                   .arg(lue.height()));
    return resultat::succes();
}

rapport_chargement lire_decors_jeu(jeu& j, const QString& fichier_decors)
{
    rapport_chargement r;
    r.decors_lus = bool(lire_fichier_decors(j.chemin(fichier_decors), j.decors, &r.decors));
    // An empty scenery file leaves no object to select.
    j.objet_courant = r.decors_lus && j.decors.Count() > 0 ? 1 : 0;
    return r;
}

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

    if (!c.image.isEmpty()) {
        if (attente)
            attente(QStringLiteral("Patientez le temps de charger l'image ") + c.image);
        QImage image;
        const resultat ri = lire_image_plateau(j.chemin(c.image), image);
        if (attente)
            attente(QString());
        if (!ri)
            return resultat::echec(
                QStringLiteral("Impossible de lire l'image du plateau « %1 » (config.txt, champ 5) : %2")
                    .arg(c.image, ri.message));
        j.Lefond = std::make_shared<const QImage>(std::move(image));
    }

    rapport_chargement r;
    const resultat rv = lire_fichier_voitures(j.chemin(fichier_voitures), j.voitures, &r.voitures);
    if (!rv)
        return rv;
    j.voiture_courante = 1;
    j.difficulte = 1;
    const rapport_chargement rd = lire_decors_jeu(j, fichier_decors);
    r.decors = rd.decors;
    r.decors_lus = rd.decors_lus;
    if (rapport)
        *rapport = r;
    lu = std::move(j);
    return resultat::succes();
}

} // namespace vorlan
