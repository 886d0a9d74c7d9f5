// Copying a data file between its files and its table in a database, record for record.
#ifndef ORVALE_DATA_MIGRATE_H
#define ORVALE_DATA_MIGRATE_H

#include <cstdint>

#include "core/val.h"
#include "data/pgsession.h"

namespace orv {

// Copies every record of data file `file` from its files into its table of database `db`
// (`to_database`), or back, equal keys keeping their order in every key, with progress
// lines on standard error. The target must be empty: 183 otherwise, nothing
// copied. Both sides are held for exclusive use meanwhile. *copied gets the count.
Status DataFileMigrate(const DatabaseName& db, uint16_t file, bool to_database, uint64_t* copied);

}  // namespace orv

#endif  // ORVALE_DATA_MIGRATE_H
