/* The 32-bit target's program: a real-mode stub, the only part DOS loads,
   and the 32-bit image behind it in the same .EXE (dos/link/exe32.ld).

   The stub keeps its own block small (PSP, stub, its stack and the
   transfer buffer), refuses a processor older than a 386 or already in
   protected or V86 mode, enables A20 and allocates and locks an XMS block
   for the image, its BSS, stack and heap, reopens its own .EXE (the path
   after the environment) and copies the image up through the transfer
   buffer with XMS moves. It then enters protected mode with flat code and
   data segments based at the block (4 GiB limit: conventional memory is
   reached by wrap-around) and jumps to vs_start32.

   Interrupts stay off in protected mode. Every DOS or BIOS call goes back
   to real mode (vs_call_real) with the record stub_call: the registers in
   the layout of dos::Registers and what to do (raise a vector, far-call an
   address, end the program, free all but the stub and end with a child
   program's status, or only let the interrupts waiting run). The GDT is loaded again before every switch back, for
   a child started meanwhile may have left its own. Processor exceptions
   0 to 31 end the program with status 0xC0 + vector, the XMS block freed.
   INT 23h and 24h point into the stub, so that Ctrl-C and critical errors
   cannot end the program behind its back (a critical error fails the call). */

        .equ    code32_selector, 0x08
        .equ    data32_selector, 0x10
        .equ    code16_selector, 0x18
        .equ    data16_selector, 0x20
        .equ    startup_failure, 0xFF

/* What stub_call asks for (its word at offset 20). */
        .equ    command_interrupt, 0
        .equ    command_far_call, 1
        .equ    command_exit, 2
        .equ    command_launch, 3
        .equ    command_idle, 4

        .code16
        .section .stub.text, "ax"
        .globl  vs_stub_start
vs_stub_start:
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %es, psp_segment
        movw    %ax, stub_segment
        cld
        /* A 386 or later: an 8086 keeps flags bits 12 to 15 set, a 286 in
           real mode keeps bits 12 to 14 clear. */
        pushf
        xorw    %ax, %ax
        pushw   %ax
        popf
        pushf
        popw    %ax
        popf
        andw    $0xF000, %ax
        cmpw    $0xF000, %ax
        je      no_386
        pushf
        movw    $0x7000, %ax
        pushw   %ax
        popf
        pushf
        popw    %ax
        popf
        testw   $0x7000, %ax
        jz      no_386
        /* Real mode only: under EMM386 and the like the stub runs in V86. */
        smsw    %ax
        testb   $1, %al
        jnz     not_real_mode
        /* Keep only the stub's own memory. */
        movw    psp_segment, %es
        movw    $vs_stub_block_paragraphs, %bx
        movb    $0x4A, %ah
        int     $0x21
        jc      no_memory
        movw    %cs, %ax
        movzwl  %ax, %eax
        shll    $4, %eax
        movl    %eax, stub_linear
        movw    %cs, %ax
        addw    $vs_transfer_paragraph, %ax
        movw    %ax, transfer_segment
        movw    %ax, move_source + 2
        call    take_extended_memory
        call    copy_image
        call    set_break_handlers
        call    build_gdt
        movl    stub_linear, %ebx
        movl    block_base, %edx
        cli
        lgdtl   gdtr
        movl    %cr0, %eax
        orb     $1, %al
        movl    %eax, %cr0
        ljmpl   $code32_selector, $vs_start32

/* The XMS driver: A20 on, the block allocated and locked. */
take_extended_memory:
        movw    $0x4300, %ax
        int     $0x2F
        cmpb    $0x80, %al
        jne     no_xms
        movw    $0x4310, %ax
        int     $0x2F
        movw    %bx, xms_entry
        movw    %es, xms_entry + 2
        movb    $0x05, %ah
        lcallw  *xms_entry
        testw   %ax, %ax
        jz      no_a20
        movb    $1, a20_enabled
        movb    $0x09, %ah
        movw    $vs_image_kib, %dx
        lcallw  *xms_entry
        testw   %ax, %ax
        jz      no_extended_memory
        movw    %dx, xms_handle
        movw    %dx, move_target_handle
        movb    $1, block_allocated
        movb    $0x0C, %ah
        lcallw  *xms_entry
        testw   %ax, %ax
        jz      no_extended_memory
        movw    %bx, block_base
        movw    %dx, block_base + 2
        ret

/* Opens the program's own file, the path after its environment. */
open_own_file:
        movw    psp_segment, %es
        movw    %es:0x2C, %es
        xorw    %di, %di
        xorb    %al, %al
1:      cmpb    $0, %es:(%di)
        je      2f
        movw    $0xFFFF, %cx
        repne scasb
        jmp     1b
2:      addw    $3, %di                 /* the empty variable and the word count */
        pushw   %ds
        pushw   %es
        popw    %ds
        movw    %di, %dx
        movw    $0x3D00, %ax
        int     $0x21
        popw    %ds
        jc      bad_file
        movw    %ax, file_handle
        ret

/* The image, from behind the stub in the file into the block, a transfer
   buffer at a time. */
copy_image:
        call    open_own_file
        movw    $0x4200, %ax
        movw    file_handle, %bx
        xorw    %cx, %cx
        movw    $vs_image_file_offset, %dx
        int     $0x21
        jc      bad_file
        movl    $vs_image_file_bytes, %esi
        xorl    %edi, %edi
1:      testl   %esi, %esi
        jz      2f
        movl    $vs_transfer_bytes, %ecx
        cmpl    %ecx, %esi
        jae     3f
        movl    %esi, %ecx
3:      movl    %ecx, move_bytes
        movl    %edi, move_target
        movb    $0x3F, %ah
        movw    file_handle, %bx
        pushw   %ds
        movw    transfer_segment, %ds
        xorw    %dx, %dx
        int     $0x21
        popw    %ds
        jc      bad_file
        cmpw    %ax, move_bytes
        jne     bad_file
        pushl   %esi
        movw    $xms_move, %si
        movb    $0x0B, %ah
        lcallw  *xms_entry
        popl    %esi
        testw   %ax, %ax
        jz      bad_file
        movl    move_bytes, %ecx
        addl    %ecx, %edi
        subl    %ecx, %esi
        jmp     1b
2:      movb    $0x3E, %ah
        movw    file_handle, %bx
        int     $0x21
        ret

/* INT 23h ignores Ctrl-C, INT 24h fails the call; the old vectors are
   kept for a launched program. */
set_break_handlers:
        movw    $0x3523, %ax
        int     $0x21
        movw    %bx, old_break
        movw    %es, old_break + 2
        movw    $0x3524, %ax
        int     $0x21
        movw    %bx, old_critical
        movw    %es, old_critical + 2
        movw    $0x2523, %ax
        movw    $break_handler, %dx
        int     $0x21
        movw    $0x2524, %ax
        movw    $critical_handler, %dx
        int     $0x21
        ret

break_handler:
        clc
        iret
critical_handler:
        movb    $3, %al
        iret

/* Bases of the GDT's segments: the flat ones at the block, the 16-bit
   ones at the stub. */
build_gdt:
        movl    block_base, %eax
        movw    $gdt + code32_selector, %di
        call    set_base
        movw    $gdt + data32_selector, %di
        call    set_base
        movl    stub_linear, %eax
        movw    $gdt + code16_selector, %di
        call    set_base
        movw    $gdt + data16_selector, %di
        call    set_base
        addl    $gdt, %eax
        movl    %eax, gdtr + 2
        ret

set_base:
        pushl   %eax
        movw    %ax, 2(%di)
        shrl    $16, %eax
        movb    %al, 4(%di)
        movb    %ah, 7(%di)
        popl    %eax
        ret

/* Frees what the stub took of the machine: the XMS block and A20. */
release_machine:
        cmpb    $0, block_allocated
        je      1f
        movb    $0x0D, %ah
        movw    xms_handle, %dx
        lcallw  *xms_entry
        movb    $0x0A, %ah
        movw    xms_handle, %dx
        lcallw  *xms_entry
        movb    $0, block_allocated
1:      cmpb    $0, a20_enabled
        je      2f
        movb    $0x06, %ah
        lcallw  *xms_entry
        movb    $0, a20_enabled
2:      ret

no_386:
        movw    $message_no_386, %dx
        jmp     fail
not_real_mode:
        movw    $message_not_real_mode, %dx
        jmp     fail
no_memory:
        movw    $message_no_memory, %dx
        jmp     fail
no_xms:
        movw    $message_no_xms, %dx
        jmp     fail
no_a20:
        movw    $message_no_a20, %dx
        jmp     fail
no_extended_memory:
        movw    $message_no_extended_memory, %dx
        jmp     fail
bad_file:
        movw    $message_bad_file, %dx
/* A start-up failure: the message on standard output, the machine given
   back, status 255. */
fail:
        movw    %cs, %ax
        movw    %ax, %ds
        call    print_message
        call    release_machine
        movw    $0x4C00 | startup_failure, %ax
        int     $0x21

/* Writes the text at DS:DX, ended by '$', to standard output. */
print_message:
        movb    $0x09, %ah
        int     $0x21
        ret

/* Protected mode to real mode: entered by a far jump to the 16-bit code
   selector from vs_call_real, interrupts off. The 16-bit selectors give
   the segment registers real-mode limits before PE goes. */
to_real_mode:
        movw    $data16_selector, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movw    %ax, %fs
        movw    %ax, %gs
        movw    %ax, %ss
        movl    $stub_stack_top, %esp
        movl    %cr0, %eax
        andb    $0xFE, %al
        movl    %eax, %cr0
        pushw   %cs:stub_segment
        pushw   $in_real_mode
        lretw
in_real_mode:
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movw    %ax, %ss
        lidtl   real_idtr
        sti
        movb    $0, after_exec
        movw    stub_call + 20, %ax
        cmpw    $command_interrupt, %ax
        je      raise
        cmpw    $command_far_call, %ax
        je      far_call
        cmpw    $command_exit, %ax
        je      exit_program
        cmpw    $command_idle, %ax
        je      idle
        jmp     launch

/* Nothing but a moment with interrupts on, for the IRQs waiting. */
idle:
        nop
        nop
        jmp     2f

/* The vector's contents, entered as INT does (flags pushed, IF clear).
   INT 21h function 4Ch ends the program as the exit command does, the
   machine given back first; after an EXEC the A20 line is enabled again
   should the child have left it off. */
raise:
        cmpb    $0x21, stub_call + 22
        jne     1f
        cmpb    $0x4C, stub_call + 1
        je      exit_program
        cmpb    $0x4B, stub_call + 1
        jne     1f
        movb    $1, after_exec
1:      xorw    %ax, %ax
        movw    %ax, %es
        movzbw  stub_call + 22, %si
        shlw    $2, %si
        pushw   %es:2(%si)
        pushw   %es:(%si)
        call    load_call_registers
        pushfw
        cli
        lcallw  *%ss:2(%esp)
        jmp     3f
far_call:
        pushw   stub_call + 26
        pushw   stub_call + 24
        call    load_call_registers
        lcallw  *%ss:(%esp)
3:      movw    %ax, %cs:stub_call
        movw    %bx, %cs:stub_call + 2
        movw    %cx, %cs:stub_call + 4
        movw    %dx, %cs:stub_call + 6
        movw    %si, %cs:stub_call + 8
        movw    %di, %cs:stub_call + 10
        movw    %bp, %cs:stub_call + 12
        movw    %ds, %cs:stub_call + 14
        movw    %es, %cs:stub_call + 16
        pushfw
        popw    %cs:stub_call + 18
2:      movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %ss
        movl    $stub_stack_top, %esp
        cmpb    $0, after_exec
        je      4f
        movb    $0x07, %ah
        lcallw  *xms_entry
        testw   %ax, %ax
        jnz     4f
        movb    $0x05, %ah
        lcallw  *xms_entry
4:
/* Back to protected mode, the GDT loaded again. */
        cli
        cld
        lgdtl   gdtr
        movl    %cr0, %eax
        orb     $1, %al
        movl    %eax, %cr0
        ljmpl   $code32_selector, $vs_back_in_protected_mode

/* The record's registers loaded, DS last. */
load_call_registers:
        movw    stub_call + 2, %bx
        movw    stub_call + 4, %cx
        movw    stub_call + 6, %dx
        movw    stub_call + 8, %si
        movw    stub_call + 10, %di
        movw    stub_call + 12, %bp
        movw    stub_call + 16, %es
        movw    stub_call, %ax
        movw    stub_call + 14, %ds
        ret

exit_program:
        call    release_machine
        movb    stub_call, %al
        movb    $0x4C, %ah
        int     $0x21

/* Frees everything but the stub's code, data and stack (the transfer
   buffer goes too) and the XMS block, runs the program at exec_path with
   the tail at exec_tail and ends with its status. */
launch:
        call    release_machine
        movw    $0x2523, %ax
        lds     old_break, %dx
        int     $0x21
        movw    %cs, %ax
        movw    %ax, %ds
        movw    $0x2524, %ax
        lds     old_critical, %dx
        int     $0x21
        movw    %cs, %ax
        movw    %ax, %ds
        movw    psp_segment, %es
        movw    $vs_launch_paragraphs, %bx
        movb    $0x4A, %ah
        int     $0x21
        movw    %cs, %ax
        movw    %ax, exec_block + 4
        movw    psp_segment, %ax
        movw    %ax, exec_block + 8
        movw    %ax, exec_block + 12
        movw    %cs, %ax
        movw    %ax, %es
        movw    $exec_block, %bx
        movw    $exec_path, %dx
        movw    $0x4B00, %ax
        int     $0x21
        movw    %cs, %bx
        movw    %bx, %ds
        movw    %bx, %ss
        movl    $stub_stack_top, %esp
        jc      1f
        movb    $0x4D, %ah
        int     $0x21
        movb    $0x4C, %ah
        int     $0x21
1:      movw    $message_launch_failed, %dx
        call    print_message
        movw    $0x4C00 | startup_failure, %ax
        int     $0x21

        .section .stub.data, "aw"
        .balign 8
gdt:    .quad   0
        .word   0xFFFF, 0               /* flat code, 32-bit */
        .byte   0, 0x9A, 0xCF, 0
        .word   0xFFFF, 0               /* flat data */
        .byte   0, 0x92, 0xCF, 0
        .word   0xFFFF, 0               /* the stub's code, 16-bit */
        .byte   0, 0x9A, 0x00, 0
        .word   0xFFFF, 0               /* the stub's data, 16-bit */
        .byte   0, 0x92, 0x00, 0
gdt_end:
        .balign 4
        .word   0
gdtr:   .word   gdt_end - gdt - 1
        .long   0
        .word   0
real_idtr:
        .word   0x3FF
        .long   0

        .balign 4
/* The call record the 32-bit side fills (vs_stub_call): the registers as
   dos::Registers holds them, then the command, the vector and a far
   address. */
        .globl  vs_stub_call
vs_stub_call:
stub_call:
        .fill   28, 1, 0
        .globl  vs_stub_linear, vs_stub_block_base, vs_stub_psp, vs_stub_transfer_segment
vs_stub_linear:
stub_linear:
        .long   0
vs_stub_block_base:
block_base:
        .long   0
xms_entry:
        .long   0
/* The XMS move of one piece, from the transfer buffer into the block. */
xms_move:
move_bytes:
        .long   0
        .word   0                       /* from conventional memory */
move_source:
        .word   0, 0
move_target_handle:
        .word   0
move_target:
        .long   0
vs_stub_psp:
psp_segment:
        .word   0
vs_stub_transfer_segment:
transfer_segment:
        .word   0
stub_segment:
        .word   0
xms_handle:
        .word   0
file_handle:
        .word   0
old_break:
        .long   0
old_critical:
        .long   0
/* EXEC's parameter block for the launch: the parent's environment, the
   tail at exec_tail, the PSP's two FCBs. */
exec_block:
        .word   0
        .word   exec_tail, 0
        .word   0x5C, 0
        .word   0x6C, 0
a20_enabled:
        .byte   0
after_exec:
        .byte   0
block_allocated:
        .byte   0

message_no_386:
        .ascii  "This program needs a 386 or later.\r\n$"
message_not_real_mode:
        .ascii  "This program needs the processor in real mode: it cannot run under EMM386\r\n"
        .ascii  "or another protected-mode memory manager.\r\n$"
message_no_memory:
        .ascii  "Not enough memory\r\n$"
message_no_xms:
        .ascii  "This program needs an XMS driver (HIMEM.SYS).\r\n$"
message_no_a20:
        .ascii  "The XMS driver cannot enable the A20 line.\r\n$"
message_no_extended_memory:
        .ascii  "Not enough extended memory\r\n$"
message_bad_file:
        .ascii  "Cannot read the program's own file\r\n$"
message_launch_failed:
        .ascii  "Cannot start the program\r\n$"

        .section .stub.bss, "aw", @nobits
        .globl  vs_stub_exec_path, vs_stub_exec_tail, vs_stub_lasting
/* Conventional memory the program keeps for its life (lasting_memory()). */
vs_stub_lasting:
        .fill   64, 1, 0
vs_stub_exec_path:
exec_path:
        .fill   128, 1, 0
vs_stub_exec_tail:
exec_tail:
        .fill   128, 1, 0
        .balign 16
        .fill   2048, 1, 0
stub_stack_top:

/* The 32-bit side, at the start of the image. */
        .code32
        .section .text.start32, "ax"
        .globl  vs_start32
vs_start32:
        movw    $data32_selector, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movw    %ax, %fs
        movw    %ax, %gs
        movw    %ax, %ss
        movl    $vs_stack_top, %esp
        /* The stub, seen from the flat segments. */
        movl    %ebx, %eax
        subl    %edx, %eax
        movl    %eax, vs_stub_flat
        addl    $vs_idt, %edx           /* the IDT's linear address */
        movl    %edx, vs_idtr + 2
        movl    $vs_bss_start, %edi
        movl    $vs_bss_end, %ecx
        subl    %edi, %ecx
        xorl    %eax, %eax
        cld
        rep stosb
        movl    vs_stub_flat, %ebx
        call    build_idt
        lidt    vs_idtr
        movzwl  vs_stub_psp(%ebx), %eax
        pushl   %eax
        call    vs_start_program        /* does not come back */

/* An interrupt gate for each of the exceptions 0 to 31. */
build_idt:
        xorl    %ecx, %ecx
1:      movl    exception_entries(,%ecx,4), %eax
        movw    %ax, vs_idt(,%ecx,8)
        movw    $code32_selector, vs_idt + 2(,%ecx,8)
        movw    $0x8E00, vs_idt + 4(,%ecx,8)
        shrl    $16, %eax
        movw    %ax, vs_idt + 6(,%ecx,8)
        incl    %ecx
        cmpl    $32, %ecx
        jb      1b
        ret

/* void vs_call_real(): does what vs_stub_call asks in real mode and comes
   back with the record filled in. */
        .globl  vs_call_real
vs_call_real:
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        movl    %esp, saved_esp
        ljmpl   $code16_selector, $to_real_mode
        .globl  vs_back_in_protected_mode
vs_back_in_protected_mode:
        movw    $data32_selector, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movw    %ax, %fs
        movw    %ax, %gs
        movw    %ax, %ss
        movl    saved_esp, %esp
        lidt    vs_idtr
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        ret

/* Exception entries: the vector and the stack as the processor left it
   go to vs_exception, on a stack of its own. */
        .macro  exception vector
exception_\vector:
        pushl   $\vector
        jmp     exception_common
        .endm
        .irp    v, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31
        exception \v
        .endr

exception_common:
        movw    $data32_selector, %ax
        movw    %ax, %ds
        movw    %ax, %es
        popl    %eax
        movl    %esp, %edx
        movw    %ds, %cx
        movw    %cx, %ss
        movl    $exception_stack_top, %esp
        pushl   %edx
        pushl   %eax
        call    vs_exception            /* does not come back */

        .section .rodata.exception_entries, "a"
        .balign 4
exception_entries:
        .irp    v, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31
        .long   exception_\v
        .endr

        .data
        .balign 4
        .globl  vs_stub_flat
/* The stub's first byte, as a flat address (wrapped below the block). */
vs_stub_flat:
        .long   0
saved_esp:
        .long   0
        .word   0
vs_idtr:
        .word   32 * 8 - 1
        .long   0

        .bss
        .balign 8
vs_idt: .fill   32 * 8, 1, 0
        .balign 16
        .fill   4096, 1, 0
exception_stack_top:

        .section .note.GNU-stack, "", @progbits
