/* Raising software interrupts with a register frame, and the entries
   through which interrupts reach C++ handlers. */
        .code16
        .section .text.resident.interrupt, "ax"

#include "callers_registers.inc"

/* The registers of the record at EBX loaded, BX and DS last. */
        .macro  load_registers_from_record
        movw    4(%ebx), %cx
        movw    6(%ebx), %dx
        movw    8(%ebx), %si
        movw    10(%ebx), %di
        movw    12(%ebx), %bp
        movw    16(%ebx), %es
        movw    0(%ebx), %ax
        pushw   14(%ebx)                /* ds */
        movw    2(%ebx), %bx
        popw    %ds
        .endm

/* void vs_raise_interrupt(uint32_t vector, dos::Registers* regs)
   Registers: ax bx cx dx si di bp ds es flags, 16-bit words in that order.
   The vector is called as INT does it (flags pushed, IF clear) through a
   far call to its contents, so any vector number needs no patched code. */
        .globl  vs_raise_interrupt
vs_raise_interrupt:
        save_callers_registers
        movl    28(%esp), %eax          /* vector */
        movl    32(%esp), %ebx          /* regs */
        pushl   %ebx
        xorw    %cx, %cx                /* the vector's contents, from 0000:vector*4 */
        movw    %cx, %fs
        movzbw  %al, %si
        shlw    $2, %si
        pushw   %fs:2(%si)              /* segment */
        pushw   %fs:(%si)               /* offset */
        load_registers_from_record
        pushfw
        cli
        lcallw  *%ss:2(%esp)
far_call_return:
        movzwl  %sp, %esp
        pushfw
        pushw   %ds
        pushw   %bx
        movw    %ss, %bx
        movw    %bx, %ds
        movl    10(%esp), %ebx          /* bx, ds, flags, the far address, then regs */
        movw    %ax, 0(%ebx)
        popw    2(%ebx)
        popw    14(%ebx)
        popw    18(%ebx)
        movw    %cx, 4(%ebx)
        movw    %dx, 6(%ebx)
        movw    %si, 8(%ebx)
        movw    %di, 10(%ebx)
        movw    %bp, 12(%ebx)
        movw    %es, 16(%ebx)
        addl    $8, %esp
        restore_callers_registers
        retl

/* void vs_far_call(uint32_t target, dos::Registers* regs)
   Far-calls target (offset in the low word, segment in the high one) with
   the registers loaded, as a mouse driver calls an event handler: the
   target returns by RETF. */
        .globl  vs_far_call
vs_far_call:
        save_callers_registers
        movl    28(%esp), %eax          /* target */
        movl    32(%esp), %ebx          /* regs */
        pushl   %ebx
        pushl   %eax                    /* offset, then segment above it */
        load_registers_from_record
        lcallw  *%ss:(%esp)
        jmp     far_call_return

/* Interrupt entries. On the caller's stack each builds the frame
       gs fs es ds edi esi ebp esp ebx edx ecx eax chain_offset chain_segment ip cs flags
   (segment registers and the chain address 16-bit, the others 32-bit,
   50 bytes), copies it to the stack it runs on and calls
       void vs_dispatch_interrupt(uint32_t slot, InterruptFrame* frame)
   which fills the registers and the chain address back in. A null chain
   address returns from the interrupt; another one goes on to that address
   with the caller's stack as the interrupt left it. */
        .equ    frame_bytes, 50

        .macro  entry slot
        .globl  vs_interrupt_entry_\slot
vs_interrupt_entry_\slot:
        subw    $4, %sp
        pushal
        pushw   %ds
        pushw   %es
        pushw   %fs
        pushw   %gs
        movw    $\slot, %ax
        jmp     interrupt_common
        .endm

        entry   0
        entry   1
        entry   2
        entry   3

/* Far-call entries, for callers that far-call a handler instead of raising
   an interrupt (a mouse driver's event handler): the return address gets
   the flags above it, as INT leaves them, and the interrupt entry goes on;
   its IRET then returns to the caller with the handler's flags. */
        .macro  far_entry slot
        .globl  vs_far_entry_\slot
vs_far_entry_\slot:
        subw    $2, %sp                 /* room: IP CS x below the caller's stack */
        pushw   %bp
        movw    %sp, %bp
        pushw   %ax
        movw    4(%bp), %ax             /* IP and CS down one word */
        movw    %ax, 2(%bp)
        movw    6(%bp), %ax
        movw    %ax, 4(%bp)
        pushfw
        popw    %ax
        movw    %ax, 6(%bp)             /* the flags above them */
        popw    %ax
        popw    %bp
        jmp     vs_interrupt_entry_\slot
        .endm

        far_entry 0
        far_entry 1
        far_entry 2
        far_entry 3

interrupt_common:
        movzwl  %ax, %eax
        movw    %cs:vs_data_segment, %bx
        movw    %bx, %ds
        movw    %bx, %es
        cld
        movw    %ss, %dx                /* the caller's stack */
        movl    %esp, %ecx
        movzwl  %cx, %edi               /* already the program's stack: stay on it */
        cmpw    %bx, %dx
        je      1f
        movl    vs_interrupt_stack_tops(,%eax,4), %edi
1:      movw    %bx, %ss
        movl    %edi, %esp
        pushw   %dx
        pushl   %ecx
        subl    $frame_bytes, %esp
        movw    %sp, %di                /* the frame, from the caller's stack to this one */
        movw    %cx, %si
        pushw   %ds
        movw    %dx, %ds
        movw    $frame_bytes / 2, %cx
        rep movsw
        popw    %ds
        movl    %esp, %edx
        pushl   %edx
        pushl   %eax
        calll   vs_dispatch_interrupt
        addl    $8, %esp
        movw    %sp, %si                /* and back */
        movw    frame_bytes(%esp), %di
        movw    frame_bytes + 4(%esp), %es
        movw    $frame_bytes / 2, %cx
        rep movsw
        addl    $frame_bytes, %esp
        popl    %ecx
        popw    %dx
        movw    %dx, %ss
        movl    %ecx, %esp
        popw    %gs
        popw    %fs
        popw    %es
        popw    %ds
        popal
        pushw   %bp
        movw    %sp, %bp
        cmpl    $0, 2(%bp)
        popw    %bp
        je      2f
        lretw                           /* on to the previous handler */
2:      addw    $4, %sp
        iretw

        .section .note.GNU-stack, "", @progbits
