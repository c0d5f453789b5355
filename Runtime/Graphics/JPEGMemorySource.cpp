/*
 * Lets libjpeg read from one block of memory by handing it the whole buffer at once, so the refill
 * callback has no further data to fetch.
 */
#include "Runtime/Graphics/JPEGMemorySource.h"

#include <jerror.h>

namespace
{
const JOCTET kFakeEndOfImage[2] = {0xFF, JPEG_EOI};

void InitSource(j_decompress_ptr) {}

void TermSource(j_decompress_ptr) {}

// Only reached past the end of the data.
boolean FillInputBuffer(j_decompress_ptr info)
{
    WARNMS(info, JWRN_JPEG_EOF);
    info->src->next_input_byte = kFakeEndOfImage;
    info->src->bytes_in_buffer = sizeof(kFakeEndOfImage);
    // TRUE reports that bytes are available; FALSE would make libjpeg suspend and wait for more
    // input.
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* source = info->src;
    // A skip may run past the end, each refill then offering two bytes. Skipping 10 with 4 left
    // takes three refills and ends with none left.
    while (static_cast<size_t>(count) > source->bytes_in_buffer)
    {
        count -= static_cast<long>(source->bytes_in_buffer);
        FillInputBuffer(info);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<size_t>(count);
}
} // namespace

void jpeg_memory_src(j_decompress_ptr info, const unsigned char* data, size_t size)
{
    // A source that is already set is reused, so repeated calls on one decompressor allocate only
    // once.
    if (info->src == nullptr)
        info->src = static_cast<jpeg_source_mgr*>((*info->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(jpeg_source_mgr)));
    jpeg_source_mgr* source = info->src;
    source->init_source = InitSource;
    source->fill_input_buffer = FillInputBuffer;
    source->skip_input_data = SkipInputData;
    source->resync_to_restart = jpeg_resync_to_restart;
    source->term_source = TermSource;
    source->next_input_byte = data;
    source->bytes_in_buffer = size;
}
