#include "property/aliquoteimu/righealiquote.h"

#include <QDate>
#include <QStringList>

#include "database/dataset.h"
#include "database/resinfo.h"
#include "platform/italian.h"

namespace {

// The property subsystem's index, whose resources are the land and buildings tables.
const QString kInfImmobili = QStringLiteral("ICI-2025.INF");

} // namespace

std::vector<TRigaAliquote> LeggiRigheAliquote(qrv::TDataSet* DataSet)
{
    std::vector<TRigaAliquote> righe;
    QStringList nomi;
    for (int i = 0; i < DataSet->FieldCount(); ++i)
        nomi << DataSet->Field(i)->FieldName().toLower();
    righe.reserve(size_t(DataSet->RecordCount()));
    for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
        TRigaAliquote r;
        r.reserve(nomi.size());
        for (int i = 0; i < nomi.size(); ++i)
            r.insert(nomi.at(i), DataSet->Field(i)->Value());
        righe.push_back(std::move(r));
    }
    return righe;
}

QString TestoAliquota(const TRigaAliquote& Riga, const QString& Colonna)
{
    const QVariant v = Riga.value(Colonna);
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QDate)
        return qrv::formatDateIt(v.toDate());
    return v.toString();
}

QString TabellaImmobili(int IdRes)
{
    if (IdRes < 0)
        return QString();
    return GetNomeTabellaRes(IdRes, 0, kInfImmobili);
}
