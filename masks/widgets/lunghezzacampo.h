#pragma once
// The length of a field's box. A line edit's own limit cuts a pasted text
// where the box ends without a word (4,000 characters become the 23 the
// column holds); this one refuses a key typed past the end, as that limit
// did, and tells the user when more than one character was cut.

#include <QString>
#include <QValidator>

class TLunghezzaCampo : public QValidator {
public:
    // `Nome` names the field in the message.
    TLunghezzaCampo(int Massimo, const QString& Nome, QObject* parent);

    State validate(QString& input, int& pos) const override;

    // The message shown when a text was cut; empty when it fits.
    static QStringList Messaggio(const QString& Nome, int Massimo);

private:
    int massimo_;
    QString nome_;
    mutable int lunghezza_ = 0;
};
