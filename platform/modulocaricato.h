#pragma once
// A module of the program that lives in a library of its own beside the
// executable (the PDF drawing, the network transport), opened only when first
// needed so that a start never loads what it brings along.
//
// The module exports one entry function that takes the interface version the
// program was built for and answers its table of functions, or null when the
// versions differ. Every symbol is bound when the library is opened: a library
// missing from the machine is named then, not by a crash in the middle of a
// job. A module is never closed: its objects live until the process ends.

#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>

namespace qrv {

// The folder of the running executable; empty when it cannot be read.
QString cartellaEseguibile();

// Where the module's file is looked for, in order: beside the executable,
// then where the build left it.
QStringList percorsiModulo(const QString& NomeFile, const QString& PercorsoCostruzione);

// "<Descrizione> non disponibile: <path> (<reason>)", the one answer for a
// module that cannot be used.
QString moduloNonDisponibile(const QString& Descrizione, const QString& Percorso, const QString& Motivo);

// Opens the first of Percorsi that exists and finds its entry function.
// Null, with Errore set, when none exists, the library does not open or the
// entry is missing; Percorso then names the file that was tried.
void* apriIngressoModulo(const QStringList& Percorsi, const char* Ingresso, const QString& Descrizione,
                         QString& Percorso, QString& Errore);

// The module's table of functions for Versione, or null with Errore set.
template <class T>
const T* caricaModulo(const QStringList& Percorsi, const char* Ingresso, int Versione, const QString& Descrizione,
                      QString& Errore)
{
    QString percorso;
    void* f = apriIngressoModulo(Percorsi, Ingresso, Descrizione, percorso, Errore);
    if (!f)
        return nullptr;
    const T* m = reinterpret_cast<const T* (*)(int)>(f)(Versione);
    if (!m)
        Errore = moduloNonDisponibile(Descrizione, percorso,
                                      QStringLiteral("versione diversa da ") + QString::number(Versione));
    return m;
}

// A module's loading, tried once, the first time it is needed: from the
// paths set for it, or else from its usual ones. Setting the paths again
// makes the next need try anew.
template <class T>
struct CaricamentoModulo {
    std::mutex mutex;
    // Read without the lock once set: the module stays loaded for good.
    std::atomic<const T*> modulo{nullptr};
    bool provato = false;
    QString errore;
    QStringList percorsi;

    // The module, or null with Errore saying why. The first call loads it
    // with Carica(paths, error), on the paths set or else Predefiniti().
    template <class FPredefiniti, class FCarica>
    const T* carica(FPredefiniti&& Predefiniti, FCarica&& Carica, QString& Errore)
    {
        std::lock_guard<std::mutex> blocco(mutex);
        if (!provato) {
            const T* m = Carica(percorsi.isEmpty() ? Predefiniti() : percorsi, errore);
            provato = true;
            modulo.store(m, std::memory_order_release);
        }
        Errore = errore;
        return modulo.load(std::memory_order_acquire);
    }

    void impostaPercorsi(const QStringList& Percorsi)
    {
        std::lock_guard<std::mutex> blocco(mutex);
        percorsi = Percorsi;
        provato = false;
        errore.clear();
        modulo.store(nullptr, std::memory_order_release);
    }
};

} // namespace qrv
