#pragma once

#include "platform/activex/DispatchTypes.h"

#include <QVariant>
#include <functional>

namespace pq::activex {

// A control's dispatch interface: its members by number, with their kinds and types. invoke()
// checks the kind and the argument count, converts each argument to its declared type, runs the
// member and writes by-reference arguments back. Handlers report failures by throwing pq::Error;
// invoke() turns every failure into a DispResult, so nothing is thrown across the library edge.
class DispatchTable
{
public:
    using Args = QVariantList;
    using Getter = std::function<QVariant(const Args &index)>;
    using Setter = std::function<void(const Args &index, const QVariant &value)>;
    using Method = std::function<QVariant(Args &args)>;

    // A property; `index` declares the arguments of an indexed property. Without a setter the
    // property is read-only. Font and picture properties are assigned by reference.
    void addProperty(const QString &name, DispId id, VarType type, Getter get, Setter put = {},
                     QList<ParamInfo> index = {});
    void addMethod(const QString &name, DispId id, VarType returns, QList<ParamInfo> params, Method call);

    QList<MemberInfo> members() const;

    // For a property write, the new value is the last element of `args`, after the index arguments.
    DispResult invoke(DispId id, InvokeKind kind, QVariantList &args, QVariant *result) const;

private:
    struct Entry
    {
        MemberInfo info;
        Getter get;
        Setter put;
        Method call;
    };
    const Entry *find(DispId id) const;
    QVariant run(const Entry &entry, InvokeKind kind, QVariantList &args) const;

    QList<Entry> m_entries;
};

} // namespace pq::activex
