#pragma once

#include <QString>

// The block layout of a table file of the old table engine, checked before
// the file is handed to pxlib: the header's record size, header size and
// block size must make sense, and the chain of data blocks from the first
// block must end, visit every block once, stay inside the file and hold
// exactly the number of records the header states. pxlib trusts all of this
// (a "next block" pointing back makes it loop for ever; a wrong record count
// drops rows in silence).
struct ParadoxLayout {
    int recordSize = 0;
    int headerSize = 0;
    int blockSize = 0;   // bytes per data block
    int records = 0;     // counted in the data blocks, equal to the header's count
    int chainBlocks = 0; // data blocks on the chain
};

// Checks a table file on disk. Throws DbError with a Hungarian message naming
// the table when the file cannot be read or is damaged. Reads only the header
// and the block headers; time and memory are bounded by the file's size.
ParadoxLayout CheckParadoxFile(const QString& path);
