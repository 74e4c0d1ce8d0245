/*
 * Keeps a control's members in the order they were added and runs calls on them. invoke() finds
 * the entry and checks the kind; run() checks the count, coerces the arguments and calls the
 * getter, setter or method; resultOf turns any throw into a DispResult.
 */
#include "platform/activex/DispatchTable.h"

#include "platform/activex/DispatchError.h"
#include "platform/activex/Variant.h"

namespace pq::activex {

void DispatchTable::addProperty(const QString &name, DispId id, VarType type, Getter get, Setter put,
                                QList<ParamInfo> index)
{
    // Every property can be read; a setter adds PropertyPut, and for Font and Picture also
    // PropertyPutRef.
    int kinds = int(InvokeKind::PropertyGet);
    if (put) {
        kinds |= int(InvokeKind::PropertyPut);
        if (type == VarType::Font || type == VarType::Picture)
            kinds |= int(InvokeKind::PropertyPutRef);
    }
    m_entries.append({MemberInfo{name, id, kinds, type, std::move(index)}, std::move(get), std::move(put), {}});
}

void DispatchTable::addMethod(const QString &name, DispId id, VarType returns, QList<ParamInfo> params,
                              Method call)
{
    m_entries.append({MemberInfo{name, id, int(InvokeKind::Method), returns, std::move(params)}, {}, {},
                      std::move(call)});
}

QList<MemberInfo> DispatchTable::members() const
{
    QList<MemberInfo> list;
    list.reserve(m_entries.size());
    for (const Entry &e : m_entries)
        list.append(e.info);
    return list;
}

const DispatchTable::Entry *DispatchTable::find(DispId id) const
{
    // If two entries share a number, the first one added is found.
    for (const Entry &e : m_entries) {
        if (e.info.id == id)
            return &e;
    }
    return nullptr;
}

DispResult DispatchTable::invoke(DispId id, InvokeKind kind, QVariantList &args, QVariant *result) const
{
    return resultOf([&] {
        const Entry *entry = find(id);
        if (!entry)
            raiseError(errors::NoSuchMember);
        if (!(entry->info.kinds & int(kind))) {
            const bool writing = kind == InvokeKind::PropertyPut || kind == InvokeKind::PropertyPutRef;
            // Any write that a readable member does not allow gives ReadOnly; any other mismatch,
            // such as calling a property as a method, gives NoSuchMember.
            raiseError(writing && (entry->info.kinds & int(InvokeKind::PropertyGet)) ? errors::ReadOnly
                                                                                     : errors::NoSuchMember);
        }
        QVariant value = run(*entry, kind, args);
        if (result)
            *result = std::move(value);
    });
}

QVariant DispatchTable::run(const Entry &entry, InvokeKind kind, QVariantList &args) const
{
    const QList<ParamInfo> &params = entry.info.params;
    const bool writing = kind == InvokeKind::PropertyPut || kind == InvokeKind::PropertyPutRef;
    // On a write the value is the last element and not an argument, and an empty list on a write
    // gives -1, rejected just below. Writing an indexed property with {2, "x"} gives given 1.
    const qsizetype given = writing ? args.size() - 1 : args.size();
    qsizetype required = 0;
    for (const ParamInfo &p : params)
        required += p.optional ? 0 : 1;
    if (given > params.size() || given < 0)
        raiseError(errors::WrongArguments);
    if (given < required)
        raiseError(kind == InvokeKind::Method ? errors::ArgumentNotOptional : errors::WrongArguments);

    Args converted;
    converted.reserve(params.size());
    for (qsizetype i = 0; i < params.size(); ++i) {
        // Slots past the given count become invalid QVariants, so an invalid value passed for a
        // required parameter fails exactly like a missing one.
        const QVariant arg = i < given ? args.at(i) : QVariant();
        if (!arg.isValid() && !params.at(i).optional)
            raiseError(errors::ArgumentNotOptional);
        // A missing optional argument reaches the member as an invalid QVariant.
        converted.append(arg.isValid() ? coerce(arg, params.at(i).type) : arg);
    }

    QVariant result;
    if (kind == InvokeKind::PropertyGet) {
        result = entry.get(converted);
    } else if (writing) {
        entry.put(converted, coerce(args.last(), entry.info.type));
    } else {
        result = entry.call(converted);
        // Only by-reference arguments the caller actually passed are written back, taken from
        // `converted`, which the method may change through its reference.
        for (qsizetype i = 0; i < given; ++i) {
            if (params.at(i).byRef)
                args[i] = converted.at(i);
        }
    }
    return result;
}

} // namespace pq::activex
