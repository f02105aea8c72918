;;; MIRT start-up LISP: release piece acad2007 (AutoCAD 2007 and the release class it stands for).
;;; This first line may become part of a comment written before it; it carries nothing else.
(setq mirt-release "2007")
(princ)
