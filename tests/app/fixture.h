#pragma once

#include "app/vorlan.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace vorlan::test {

// A small game in a temporary working directory: a 48 x 32 inch board drawn
// at one pixel per inch, and the given vehicle and scenery lines.
class jeu_test {
public:
    explicit jeu_test(const QString& cars = default_cars(), const QString& decors = default_decors());
    ~jeu_test();

    QString path(const QString& name) const { return dir_.filePath(name); }
    void write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;
    // The game's players (`joueurs`, as joueurs.txt holds them), a sending
    // command that appends every message to the file `recus`, and the
    // referee's settings in reglages.ini; with `boite`, an empty Maildir
    // "boite" those settings name.
    void mettre_courrier(const QByteArray& joueurs, const QString& recus, bool boite = false) const;

    // A started, shown main window on this game.
    std::unique_ptr<Vorlan> start(const QString& ligne = QStringLiteral("cars.txt decors.txt")) const;

    static QString default_cars();
    static QString default_decors();

    // Board colour, for the pixel checks.
    static QRgb sand() { return qRgb(200, 190, 150); }

private:
    QTemporaryDir dir_;
    QString previous_;
};

// The board widget of a window, and a menu item run by its objectName.
inline QWidget* map_of(Vorlan& w)
{
    return w.findChild<QWidget*>(QStringLiteral("Map"));
}
void trigger(Vorlan& w, const char* name);

// The former name, for the batch-mode tests until they move to jeu_test.
using partie_test = jeu_test;

} // namespace vorlan::test
