/* A tiny-model DOS .COM: code, data, BSS, heap and stack in one segment
   (CS = DS = SS = ES) from offset 0x100, after the program segment prefix.
   Set with --defsym: vs_stack_bytes (stack size), vs_data_top (end of the
   segment, at most 0xFFF0). */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
  .text 0x100 : AT(0)
  {
    KEEP(*(.text.start))
    *(.text.unlikely .text.unlikely.*)
    *(.text.startup .text.startup.*)
    *(.text .text.*)
    . = ALIGN(16);
  }
  vs_code_bytes = SIZEOF(.text);
  vs_code_paragraphs = 0;

  .data : AT(ADDR(.data) - 0x100)
  {
    vs_null_guard = .;
    *(.rodata .rodata.*)
    *(.data.rel.ro .data.rel.ro.*)
    *(.data .data.*)
    . = ALIGN(4);
    vs_init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array))
    vs_init_array_end = .;
    vs_fini_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.fini_array.*)))
    KEEP(*(.fini_array))
    vs_fini_array_end = .;
    . = ALIGN(16);
  }
  vs_data_file_bytes = SIZEOF(.data);

  .bss (NOLOAD) :
  {
    vs_bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(16);
    vs_bss_end = .;
  }

  /* Debugging information stays in the ELF file, outside the program. */
  .debug_info 0 : { *(.debug_info) }
  .debug_abbrev 0 : { *(.debug_abbrev) }
  .debug_line 0 : { *(.debug_line) }
  .debug_line_str 0 : { *(.debug_line_str) }
  .debug_str 0 : { *(.debug_str) }
  .debug_aranges 0 : { *(.debug_aranges) }
  .debug_loclists 0 : { *(.debug_loclists) }
  .debug_rnglists 0 : { *(.debug_rnglists) }
  .debug_frame 0 : { *(.debug_frame) }

  /* A static, position-dependent program has no dynamic tables. */
  .got : { *(.got) *(.got.plt) *(.igot.plt) *(.iplt) }
  ASSERT(SIZEOF(.got) == 0, "position-independent code: build without -fpic")
  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.group) *(.rel.*) }

  vs_stack_top = vs_data_top;
  vs_heap_start = vs_bss_end;
  vs_heap_end = vs_data_top - vs_stack_bytes;
  vs_data_bytes = vs_heap_start - (0x100 + vs_code_bytes);
  vs_resident_paragraphs = (vs_data_top + 15) / 16;

  ASSERT(vs_data_top <= 0xFFF0, "vs_data_top is beyond the 64 KiB segment")
  ASSERT(vs_heap_end >= vs_heap_start, "code, data, BSS and stack are larger than the 64 KiB segment")
}
