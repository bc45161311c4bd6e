/*
 * Keeps a game's mail secret and derives from it the short code that a turn mail carries in its
 * subject. The secret is read from its file, or drawn at random and written when the caller allows
 * it. code_sujet hashes turn and vehicle with that secret, so the same three inputs give the same
 * code again. lire_code_sujet only recognises the form of a code in a subject; it has no secret
 * and does not tell whether the code is the right one.
 */
#include "courrier/code_sujet.h"

#include "files/dossier_sur.h"

#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace vorlan {

namespace {

constexpr int octets_secret = 32;

// Lower case only, as toHex() writes it. An empty text passes, so the caller tests the length as
// well.
bool hexadecimal(const QByteArray& t)
{
    for (const char c : t)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

} // namespace

QString fichier_secret(const QString& dossier_jeu)
{
    return QDir(dossier_jeu.isEmpty() ? QStringLiteral(".") : dossier_jeu).filePath(QStringLiteral("courrier/secret.txt"));
}

resultat secret_courrier(const QString& dossier_jeu, QByteArray& secret, bool creer)
{
    const QString racine = dossier_jeu.isEmpty() ? QDir::currentPath() : dossier_jeu;
    const QString nom = fichier_secret(dossier_jeu);
    if (creer) {
        if (const resultat r = creer_dossiers(racine, QFileInfo(nom).path()); !r)
            return r;
    }
    if (QFileInfo(QFileInfo(nom).path()).isDir()) {
        const QString lien = raison_chemin_sur(racine, nom);
        if (!lien.isEmpty())
            return resultat::echec(lien);
    }
    QFile f(nom);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly))
            return resultat::echec(QStringLiteral("« %1 » ne peut pas être lu.").arg(QDir::toNativeSeparators(nom)));
        // At most 67 bytes are read: the 64 digits and room for a line end. A longer run of digits
        // still exceeds 64 after trimming and is refused.
        const QByteArray t = f.read(2 * octets_secret + 3).trimmed();
        if (t.size() != 2 * octets_secret || !hexadecimal(t))
            return resultat::echec(QStringLiteral("« %1 » n'est pas un secret du courrier (64 chiffres "
                                                  "hexadécimaux).")
                                       .arg(QDir::toNativeSeparators(nom)));
        secret = QByteArray::fromHex(t);
        return resultat::succes();
    }
    // A new secret would change every code, so a caller that only reads gets a failure instead.
    if (!creer)
        return resultat::echec(QStringLiteral("« %1 » manque : aucun courrier n'a été préparé pour cette partie.")
                                   .arg(QDir::toNativeSeparators(nom)));
    QByteArray neuf(octets_secret, '\0');
    // Filled as 8 words of 32 bits, so `octets_secret` must stay a multiple of 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(neuf.data()), octets_secret / 4);
    if (const resultat r = ecrire_octets_dans(racine, nom, neuf.toHex() + '\n'); !r)
        return r;
    // Only the referee may read it: another player who read it could make
    // every player's code.
    QFile::setPermissions(nom, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    secret = neuf;
    return resultat::succes();
}

QString code_sujet(const QByteArray& secret, int tour, const QString& vehicule)
{
    // The line break separates the two parts: without it, turn 1 with "2x" and turn 12 with "x"
    // would hash the same text.
    const QByteArray message = QByteArray::number(tour) + '\n' + vehicule.toUtf8();
    const QByteArray h = QMessageAuthenticationCode::hash(message, secret, QCryptographicHash::Sha256);
    // The first 20 bits, in RFC 4648 base32 letters (no 0/1/8/9 to misread).
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    // 8 + 8 + 4 bits: bytes 0x12, 0x34, 0x56 give 0x12345. Cut into fives from the top, that is 2,
    // 8, 26, 5, hence "CI2F".
    const quint32 bits = (quint32(quint8(h[0])) << 12) | (quint32(quint8(h[1])) << 4) | (quint32(quint8(h[2])) >> 4);
    QString code;
    for (int k = 3; k >= 0; --k)
        code += QLatin1Char(alphabet[(bits >> (5 * k)) & 31]);
    return QStringLiteral("T%1-%2").arg(tour).arg(code);
}

std::optional<code_lu> lire_code_sujet(const QString& sujet)
{
    // Six digits at most keep the turn within an int.
    static const QRegularExpression motif(QStringLiteral("\\[(T([0-9]{1,6})-[A-Z2-7]{4})\\]"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = motif.match(sujet);
    if (!m.hasMatch())
        return std::nullopt;
    // Upper case undoes a change of case in the reply: "[t3-ci2f]" gives turn 3 and "T3-CI2F".
    return code_lu{m.captured(2).toInt(), m.captured(1).toUpper()};
}

} // namespace vorlan
