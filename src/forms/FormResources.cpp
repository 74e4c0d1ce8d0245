/*
 * One FormResources, built on first use, backs current(); install() replaces it whole, and
 * setConnectionString() changes only its connection string.
 */
#include "forms/FormResources.h"

namespace pq::forms {
namespace {
FormResources &theResources()
{
    static FormResources resources;
    return resources;
}
} // namespace

const FormResources &FormResources::current() { return theResources(); }

void FormResources::install(FormResources resources) { theResources() = std::move(resources); }

void FormResources::setConnectionString(const QString &connectionString)
{
    theResources().ConnectionString = connectionString;
}

} // namespace pq::forms
