/* Running a child with the code after the resident part given to it: the
   data segment in use (data, BSS, stack and the heap up to its high-water
   mark) moves down to just after the resident code, the block is cut to
   that, EXEC runs; afterwards the block grows back, the data moves back up
   and the rest of the code is read back from the program file and
   compared with what it was, by a sum. Near pointers stay valid
   throughout: DS, SS and ES follow the data, and the interrupt entries
   find it through vs_data_segment. When the block cannot grow back or the
   file cannot be read (or holds other code), vs_end_without_program_code
   ends the program, from resident code only.

   uint32_t vs_run_child_moved(const char* path, const void* exec_block,
                               uint32_t keep_paragraphs, uint32_t psp,
                               const char* program_file)
   gives INT 21h 4B00h's AX in the low word and its carry in bit 16. */
        .code16
        .section .text.resident.child_run, "ax"

#include "callers_registers.inc"

/* DS, SS and ES to AX, where the interrupt entries find it too; inline,
   since the stack changes under it. */
        .macro  use_data_segment
        movw    %ax, %ds
        movw    %ax, %ss
        movw    %ax, %es
        movw    %ax, %cs:vs_data_segment
        .endm

        .globl  vs_run_child_moved
vs_run_child_moved:
        save_callers_registers
        /* The arguments, 28 bytes up, kept in the code: the child may
           change any register. */
        movl    36(%esp), %eax
        movw    %ax, %cs:keep_paragraphs
        movl    40(%esp), %eax
        movw    %ax, %cs:psp
        movl    44(%esp), %eax
        movw    %ax, %cs:program_file
        movw    %ds, %ax
        movw    %ax, %cs:data_from
        subw    $vs_data_move_paragraphs, %ax
        movw    %ax, %cs:data_to
        call    sum_transient_code
        movw    %bx, %cs:code_sum
        movl    28(%esp), %edx          /* path */
        movl    32(%esp), %ebx          /* parameter block */
        pushw   %dx
        pushw   %bx

        /* Down: the copy goes to lower addresses, so from the start. */
        cli
        movw    %cs:keep_paragraphs, %cx
        shlw    $3, %cx
        movw    %cs:data_to, %es
        xorw    %si, %si
        xorw    %di, %di
        cld
        rep movsw
        movw    %cs:data_to, %ax
        use_data_segment
        sti

        /* Cut the block: a refusal leaves it as it was. */
        movw    %cs:psp, %es
        movw    %cs:data_to, %bx
        subw    %cs:psp, %bx
        addw    %cs:keep_paragraphs, %bx
        movb    $0x4A, %ah
        int     $0x21

        popw    %bx
        popw    %dx
        movw    %ds, %ax
        movw    %ax, %es
        movw    $0x4B00, %ax
        movw    %sp, %cs:stack_pointer
        int     $0x21
        /* DOS 2 does not keep even SS:SP. */
        cli
        movw    %cs:data_to, %cx
        movw    %cx, %ss
        movw    %cs:stack_pointer, %sp
        sti
        cld
        movw    %cx, %ds
        movw    %cx, %es
        pushfw
        pushw   %ax

        movw    %cs:psp, %es
        movw    $vs_resident_paragraphs, %bx
        movb    $0x4A, %ah
        int     $0x21
        jc      no_memory_back

        /* Up: the copy goes to higher addresses, so from the end. */
        cli
        movw    %cs:keep_paragraphs, %cx
        shlw    $3, %cx
        movw    %cx, %si
        shlw    $1, %si
        subw    $2, %si
        movw    %si, %di
        movw    %cs:data_from, %es
        std
        rep movsw
        cld
        movw    %cs:data_from, %ax
        use_data_segment
        sti

        movw    %cs:program_file, %dx
        movw    $0x3D00, %ax            /* open, to read */
        int     $0x21
        jc      no_code_back
        movw    %ax, %bx
        movl    $vs_transient_code_file_offset, %edx
        movl    %edx, %ecx
        shrl    $16, %ecx
        movw    $0x4200, %ax            /* from the file's start */
        int     $0x21
        jc      close_no_code_back
        movw    $vs_transient_code_bytes, %cx
        movw    $vs_resident_code_bytes, %dx
        pushw   %ds
        pushw   %cs
        popw    %ds
        movb    $0x3F, %ah
        int     $0x21
        popw    %ds
        jc      close_no_code_back
        cmpw    $vs_transient_code_bytes, %ax
        jne     close_no_code_back
        movb    $0x3E, %ah
        int     $0x21
        call    sum_transient_code      /* the same code, not another file's */
        cmpw    %cs:code_sum, %bx
        jne     no_code_back

        popw    %ax
        popfw
        movzwl  %ax, %eax
        jnc     1f
        orl     $0x10000, %eax
1:      restore_callers_registers
        retl

/* Both ends run C++ code: ES as DS, wherever the data is now. */
close_no_code_back:
        movb    $0x3E, %ah
        int     $0x21
no_code_back:
        pushw   %ds
        popw    %es
        pushl   $2
        calll   vs_end_without_program_code
no_memory_back:
        pushw   %ds
        popw    %es
        pushl   $1
        calll   vs_end_without_program_code

/* BX = a position-sensitive sum of the code after the resident part. */
sum_transient_code:
        pushw   %ds
        pushw   %cs
        popw    %ds
        movw    $vs_resident_code_bytes, %si
        movw    $vs_transient_code_bytes, %cx
        shrw    $1, %cx
        xorw    %bx, %bx
        cld
1:      lodsw
        rolw    $1, %bx
        addw    %ax, %bx
        loop    1b
        popw    %ds
        ret

        .balign 2
code_sum:
        .word   0
data_from:
        .word   0
data_to:
        .word   0
keep_paragraphs:
        .word   0
psp:
        .word   0
program_file:
        .word   0
stack_pointer:
        .word   0

        .section .note.GNU-stack, "", @progbits
