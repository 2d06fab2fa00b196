#pragma once
// The application's style: the one Qt chose for the desktop, unchanged, with
// the pictures that its toolbars ask for read once. Every toolbar makes an
// extension button whose arrow the common style reads from its files (two
// images decoded for each button); the ribbons make dozens of toolbars, and
// that reading was most of their cost.

#include <QHash>
#include <QIcon>
#include <QProxyStyle>

class TStileApplicazione : public QProxyStyle {
    Q_OBJECT
public:
    // Wraps `base` and takes it over.
    explicit TStileApplicazione(QStyle* base);

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

    // True for the styles whose toolbar arrows are fixed pictures (the ones
    // Qt draws itself): only theirs are kept.
    static bool FrecceFisse(const QStyle* base);

private:
    bool conserva_;
    mutable QHash<int, QIcon> frecce_;
};

// Wraps the application's style, once, before the first window; nothing
// when there is no widget application or it has a style sheet of its own.
void InstallaStileApplicazione();
